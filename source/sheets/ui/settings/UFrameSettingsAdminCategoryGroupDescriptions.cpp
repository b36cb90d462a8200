/*
 * Lets the administrator name the category groups, one labelled edit for each, and copies the
 * names to and from a TSettingsAdmin. The constructor leaves the labels empty; InitFrame fills
 * them with the default names.
 */
#include "source/sheets/ui/settings/UFrameSettingsAdminCategoryGroupDescriptions.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFrameSettingsAdminCategoryGroupDescriptions::TFrameSettingsAdminCategoryGroupDescriptions(
    QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsAdminCategoryGroupDescriptions"_s);
    auto* grid = new QGridLayout(this);
    // Groups count from 1, arrays and grid rows from 0: group 3 has index 2, row 2 and the edit
    // edtGroup3.
    for (int group = 1; group <= CategoryGroupCount; ++group) {
        QLabel* label = nullptr;
        FEdits.at(group - 1) = AddLabeledEdit(*this, *grid, group - 1, QString(),
            QStringLiteral("edtGroup%1").arg(group).toLatin1().constData(), &label);
        FLabels.at(group - 1) = label;
    }
}

void TFrameSettingsAdminCategoryGroupDescriptions::InitFrame()
{
    // With no keywords object the labels fall back to a numbered caption, "Category Group 3" for
    // group 3 before translation.
    ICategoryKeywords* keywords = CategoryKeywords();
    for (int group = 1; group <= CategoryGroupCount; ++group)
        FLabels.at(group - 1)->setText(keywords
                ? keywords->DefaultDescription(group)
                : Delphi::Format(_("Category Group %d"), { group }));
}

void TFrameSettingsAdminCategoryGroupDescriptions::SettingsToForm(TSettingsAdmin& settings)
{
    for (int group = 1; group <= CategoryGroupCount; ++group)
        FEdits.at(group - 1)->setText(settings.GetCategoryGroupDescriptions(group));
}

void TFrameSettingsAdminCategoryGroupDescriptions::FormToSettings(TSettingsAdmin& settings)
{
    for (int group = 1; group <= CategoryGroupCount; ++group)
        settings.SetCategoryGroupDescriptions(group, FEdits.at(group - 1)->text());
    // Runs after the loop so that it compares the complete new set; if it raises, settings already
    // holds the new names.
    settings.CheckCategoryGroupTranslations();
}
