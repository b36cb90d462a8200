#pragma once

// A creator window on a new page (A5, never stored, a store that accepts everything),
// offscreen, with the program's creator units installed as the running program has them.

#include "source/creator/USemioCreatorEditing.h"
#include "source/creator/USemioPage.h"
#include "source/creator/ui/USemioCreatorOpen.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/foundation/UGuoidFactory.h"
#include "tests/creator/CreatorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class TCreatorTestStore : public ISheetStore
{
public:
    void LoadFull(TSheetBase&) override { }
    bool Add(TSheetBase& sheet) override
    {
        sheet.SetVersion(0);
        ++Adds;
        return true;
    }
    bool Update(TSheetBase& sheet) override
    {
        sheet.SetVersion(sheet.Version() + 1);
        return true;
    }
    int Adds = 0;
};

class CreatorWindowFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        RegisterTestClasses();
        SheetServices().Store = &FStore;
        InstallSemioCreator();
        FPage = std::make_unique<TSemioPage>();
        FPage->SetID(TGuoidFactory::NewGuoidString());
        FPage->SetTitle(QStringLiteral("Page"));
        FPage->SetPaperType(pA5);
        FPage->SetVersion(0);
        FPage->SetChanged(false);
        FPage->ShowForm();
        FWindow = dynamic_cast<TfrmSemioCreatorWorkSpace*>(FPage->Editor());
        ASSERT_NE(FWindow, nullptr);
    }
    void TearDown() override
    {
        if (FWindow)
            FWindow->close();
        FPage.reset();
        SheetServices().Store = nullptr;
        UninstallSemioCreator();
        SemioCreatorWindowServices() = {};
    }

    [[nodiscard]] QPointF View(QPointF workspace) const
    {
        return FWindow->Layers().LayerToViewport(workspace);
    }
    template <class T> [[nodiscard]] std::vector<T*> ObjectsOf() const
    {
        std::vector<T*> found;
        for (TDrawObjLayerBase* object : DrawObjectsOf(FWindow->Layers()))
            if (auto* typed = dynamic_cast<T*>(object))
                found.push_back(typed);
        return found;
    }
    [[nodiscard]] QByteArray Stream() const
    {
        QByteArray stream;
        FWindow->SaveToStream(stream);
        return stream;
    }

    TCreatorTestStore FStore;
    std::unique_ptr<TSemioPage> FPage;
    TfrmSemioCreatorWorkSpace* FWindow = nullptr;
};
