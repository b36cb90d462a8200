// Ctrl+Z and Ctrl+R inside an editor window step the editor's own history once per press,
// also when the outer window carries actions with the same keys; a line edit inside keeps its
// own undo; outside the editor the outer actions keep the keys.

#include "source/foundation/ui/UUndoRedoKeys.h"

#include "source/foundation/UObservers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

class TCountingHistory : public IUndoRedo
{
public:
    [[nodiscard]] bool CanUndo() const override { return Position > 0; }
    [[nodiscard]] bool CanRedo() const override { return Position < Steps; }
    void Undo() override { --Position; }
    void Redo() override { ++Position; }
    int Steps = 3;
    int Position = 3;
};

// An outer window with Undo and Redo actions of its own around an editor with a button and a
// line edit, and a button of the outer window beside the editor.
class UndoRedoKeysTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        FOuter = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(FOuter.get());
        FEditor = new QWidget;
        auto* inner = new QVBoxLayout(FEditor);
        FButton = new QPushButton(QStringLiteral("in the editor"));
        FEdit = new QLineEdit;
        inner->addWidget(FButton);
        inner->addWidget(FEdit);
        layout->addWidget(FEditor);
        FOutside = new QPushButton(QStringLiteral("outside"));
        layout->addWidget(FOutside);
        for (auto [keys, count] : { std::pair { TUndoRedoKeys::UndoKeys(), &FOuterUndos },
                 std::pair { TUndoRedoKeys::RedoKeys(), &FOuterRedos } }) {
            auto* action = new QAction(FOuter.get());
            action->setShortcut(keys);
            action->setShortcutContext(Qt::WindowShortcut);
            QObject::connect(action, &QAction::triggered, [count] { ++*count; });
            FOuter->addAction(action);
        }
        FOuter->show();
        FOuter->activateWindow();
        QApplication::setActiveWindow(FOuter.get());
    }

    void Press(QWidget* focus, Qt::Key key)
    {
        focus->setFocus();
        QTest::keyClick(focus, key, Qt::ControlModifier);
    }

    std::unique_ptr<QWidget> FOuter;
    QWidget* FEditor = nullptr;
    QPushButton* FButton = nullptr;
    QLineEdit* FEdit = nullptr;
    QPushButton* FOutside = nullptr;
    TCountingHistory FHistory;
    int FOuterUndos = 0;
    int FOuterRedos = 0;
};

} // namespace

TEST_F(UndoRedoKeysTest, EachPressInsideTheEditorIsOneStepOfItsHistory)
{
    InstallUndoRedoKeys(*FEditor, FHistory);
    InstallUndoRedoKeys(*FEditor, FHistory); // a second install changes nothing
    for (int i = 0; i < 8; ++i)
        Press(FButton, Qt::Key_Z);
    EXPECT_EQ(FHistory.Position, 0);
    Press(FButton, Qt::Key_R);
    Press(FButton, Qt::Key_R);
    EXPECT_EQ(FHistory.Position, 2);
    EXPECT_EQ(FOuterUndos, 0);
    EXPECT_EQ(FOuterRedos, 0);
}

TEST_F(UndoRedoKeysTest, ALineEditKeepsItsOwnUndoAndTheOuterWindowKeepsItsKeys)
{
    InstallUndoRedoKeys(*FEditor, FHistory);
    FEdit->setFocus();
    QTest::keyClicks(FEdit, QStringLiteral("ab"));
    Press(FEdit, Qt::Key_Z);
    EXPECT_EQ(FEdit->text(), QString());
    EXPECT_EQ(FHistory.Position, 3);
    EXPECT_EQ(FOuterUndos, 0);

    Press(FOutside, Qt::Key_Z);
    Press(FOutside, Qt::Key_R);
    EXPECT_EQ(FHistory.Position, 3);
    EXPECT_EQ(FOuterUndos, 1);
    EXPECT_EQ(FOuterRedos, 1);
}
