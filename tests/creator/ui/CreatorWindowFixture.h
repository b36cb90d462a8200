#pragma once

// The creator's units installed as the running program has them, with a store that accepts
// everything, and a creator window on a new page (A5, never stored), offscreen.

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

// The creator installed as the running program has it, with a store that accepts everything;
// the tests open their pages themselves.
class CreatorFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        RegisterTestClasses();
        SheetServices().Store = &FStore;
        InstallSemioCreator();
    }
    void TearDown() override
    {
        SheetServices().Store = nullptr;
        UninstallSemioCreator();
        SemioCreatorWindowServices() = {};
    }

    // A page as read from the store: never stored and unchanged, on A5.
    [[nodiscard]] static std::unique_ptr<TSemioPage> NewPage(
        const QString& title = QStringLiteral("Page"))
    {
        auto page = std::make_unique<TSemioPage>();
        page->SetID(TGuoidFactory::NewGuoidString());
        page->SetTitle(title);
        page->SetPaperType(pA5);
        page->SetVersion(0);
        page->SetChanged(false);
        return page;
    }

    // The page's window, opened as the sheet list opens it.
    static TfrmSemioCreatorWorkSpace& Open(TSemioPage& page)
    {
        page.ShowForm();
        auto* window = dynamic_cast<TfrmSemioCreatorWorkSpace*>(page.Editor());
        EXPECT_NE(window, nullptr);
        return *window;
    }

    TCreatorTestStore FStore;
};

// A creator window on a new page, open from the start.
class CreatorWindowFixture : public CreatorFixture
{
public:
    void SetUp() override
    {
        CreatorFixture::SetUp();
        FPage = NewPage();
        BeforeOpen(*FPage);
        FPage->ShowForm();
        FWindow = dynamic_cast<TfrmSemioCreatorWorkSpace*>(FPage->Editor());
        ASSERT_NE(FWindow, nullptr);
    }
    void TearDown() override
    {
        if (FWindow)
            FWindow->close();
        FPage.reset();
        CreatorFixture::TearDown();
    }

    // Runs with the creator installed and the page made, before the page's window opens.
    virtual void BeforeOpen(TSemioPage&) { }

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

    std::unique_ptr<TSemioPage> FPage;
    TfrmSemioCreatorWorkSpace* FWindow = nullptr;
};
