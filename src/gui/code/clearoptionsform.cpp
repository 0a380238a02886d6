/*
 * Shows a set of clean-up choices as check boxes and radio buttons and keeps them in the settings.
 * Tables tie each control's name to its caption and to a field or value, and loading, saving,
 * building the form and reading it back all walk those tables. A user's change runs from the
 * control's signal through Options to SaveClearOptions and then to OptionsChanged. SetOptions goes
 * the other way and raises m_setting, so that filling the form is not taken for a change.
 */
#include "gui/code/clearoptionsform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

#include "gui/settings/desktopoptions.h"

namespace vemora {

namespace {

// Every choice by its control name, with its field.
struct TChoice
{
    // Serves as the control's object name and as the stem of its settings key. A spelling changed
    // here would leave the stored value behind under the old key.
    const char *Name;
    const char *Caption;
    // A pointer to member, so one row can read or write its field in whatever options object is at
    // hand, as in options.*c.Field.
    bool TClearOptions::*Field;
};

const TChoice kTypeChoices[] = {{"TypeHTML", "HTML", &TClearOptions::TypeHTML},
                                {"TypeXHTML", "XHTML", &TClearOptions::TypeXHTML},
                                {"TypeXML", "XML", &TClearOptions::TypeXML}};
const TChoice kCleanChoices[] = {{"CleanupHTMLviaCSS", "Clean up HTML via CSS", &TClearOptions::CleanupHTMLviaCSS},
                                 {"CleanFromMSWordStuff", "Clean up Microsoft Word markup", &TClearOptions::CleanFromMSWordStuff},
                                 {"MergeDIVtags", "Merge DIV tags", &TClearOptions::MergeDIVtags}};
const TChoice kDropChoices[] = {
    {"DropEmptyParagraphs", "Drop empty P tags", &TClearOptions::DropEmptyParagraphs},
    {"DropFONTandCENTERtags", "Drop FONT and CENTER tags", &TClearOptions::DropFONTandCENTERtags},
    {"DropComments", "Drop comments", &TClearOptions::DropComments},
    {"EscapeCDATA", "Escape CDATA", &TClearOptions::EscapeCDATA}};
const TChoice kCaseChoices[] = {{"UppercaseSelectors", "Uppercase selectors", &TClearOptions::UppercaseSelectors},
                                {"UppercasePropirties", "Uppercase properties", &TClearOptions::UppercasePropirties}};
const TChoice kFixChoices[] = {{"FixURI", "Fix URI by %", &TClearOptions::FixURI},
                               {"FixBackslash", "Fix \"\\\" backslash", &TClearOptions::FixBackslash}};

struct TDeclaration
{
    const char *Name;
    const char *Caption;
    const char *Value;
};
// Value is what goes into Declaration; the settings hold one flag per button and not this word.
const TDeclaration kDeclarations[] = {{"RadioButton1", "Omit", "omit"},
                                      {"RadioButton2", "Auto", "auto"},
                                      {"RadioButton3", "Strict", "strict"},
                                      {"RadioButton4", "Transitional", "transitional"}};

// Visits the check box tables one after another. A new table has to be added here as well as to
// the form, or its choices would be shown but neither stored nor read.
template <typename TFn>
void ForEachChoice(TFn fn)
{
    for (const TChoice &c : kTypeChoices)
        fn(c);
    for (const TChoice &c : kCleanChoices)
        fn(c);
    for (const TChoice &c : kDropChoices)
        fn(c);
    for (const TChoice &c : kCaseChoices)
        fn(c);
    for (const TChoice &c : kFixChoices)
        fn(c);
}

QString Key(const char *name) { return QString::fromLatin1(name) + QStringLiteral(".Checked"); }

QString Flag(bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

} // namespace

TClearOptions LoadClearOptions()
{
    QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Storage"));
    settings.beginGroup(QStringLiteral("ClearOptions"));
    TClearOptions options;
    // The field's own default goes in as the fallback, so the defaults stay in TClearOptions
    // alone.
    ForEachChoice([&](const TChoice &c) { options.*c.Field = ReadSettingFlag(settings, Key(c.Name), options.*c.Field); });
    // With no flag set the default declaration stays. With several set the last in table order
    // wins: RadioButton2 and RadioButton4 both on give "transitional".
    for (const TDeclaration &d : kDeclarations)
        if (ReadSettingFlag(settings, Key(d.Name), false))
            options.Declaration = d.Value;
    return options;
}

void SaveClearOptions(const TClearOptions &options)
{
    QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Storage"));
    settings.beginGroup(QStringLiteral("ClearOptions"));
    ForEachChoice([&](const TChoice &c) { settings.setValue(Key(c.Name), Flag(options.*c.Field)); });
    // All four flags are written each time, so the button chosen before is turned off in the store
    // as well.
    for (const TDeclaration &d : kDeclarations)
        settings.setValue(Key(d.Name), Flag(options.Declaration == d.Value));
}

TClearOptionsForm::TClearOptionsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TClearOptionsForm"));
    setWindowTitle(QStringLiteral("Clear Options"));
    setModal(false);
    auto *layout = new QGridLayout(this);
    // Builds one titled box from a range of table rows. Each check box gets its row's name as
    // object name, which is how Button finds it later.
    auto group = [this](const QString &title, const TChoice *first, const TChoice *last) {
        auto *box = new QGroupBox(title, this);
        auto *column = new QVBoxLayout(box);
        column->setSpacing(2);
        for (const TChoice *c = first; c != last; ++c) {
            auto *check = new QCheckBox(QString::fromUtf8(c->Caption), box);
            check->setObjectName(QString::fromLatin1(c->Name));
            column->addWidget(check);
            connect(check, &QCheckBox::toggled, this, [this] {
                // setChecked raises toggled at once. Without this test SetOptions would store a
                // half-filled form after its first changed box.
                if (m_setting)
                    return;
                SaveClearOptions(Options());
                Q_EMIT OptionsChanged();
            });
        }
        column->addStretch();
        return box;
    };
    layout->addWidget(group(QStringLiteral("Type"), std::begin(kTypeChoices), std::end(kTypeChoices)), 0, 0);
    layout->addWidget(group(QStringLiteral("Clean"), std::begin(kCleanChoices), std::end(kCleanChoices)), 0, 1);
    auto *declaration = new QGroupBox(QStringLiteral("Declaration"), this);
    auto *declarations = new QVBoxLayout(declaration);
    declarations->setSpacing(2);
    for (const TDeclaration &d : kDeclarations) {
        auto *radio = new QRadioButton(QString::fromLatin1(d.Caption), declaration);
        radio->setObjectName(QString::fromLatin1(d.Name));
        declarations->addWidget(radio);
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // Choosing another button raises toggled twice, off for the old one and on for the
            // new. Acting on the second alone stores and announces the choice once.
            if (m_setting || !on)
                return;
            SaveClearOptions(Options());
            Q_EMIT OptionsChanged();
        });
    }
    layout->addWidget(declaration, 1, 0);
    layout->addWidget(group(QStringLiteral("Drop"), std::begin(kDropChoices), std::end(kDropChoices)), 1, 1);
    layout->addWidget(group(QStringLiteral("Case"), std::begin(kCaseChoices), std::end(kCaseChoices)), 2, 0);
    layout->addWidget(group(QStringLiteral("Fix"), std::begin(kFixChoices), std::end(kFixChoices)), 2, 1);
    layout->setSpacing(6);
    // Comes after all groups are built, since SetOptions looks up every control by name.
    SetOptions(LoadClearOptions());
    // The designed size, or what the desktop's font needs when that is more.
    setFixedSize(sizeHint().expandedTo(QSize(369, 334)));
}

// Searches the form's children by object name. Callers use the result at once, so a name in the
// tables must have its control.
QAbstractButton *TClearOptionsForm::Button(const char *name) const
{
    return findChild<QAbstractButton *>(QString::fromLatin1(name));
}

// Starts from the defaults and overwrites every check box field; Declaration keeps its default
// when no button is checked.
TClearOptions TClearOptionsForm::Options() const
{
    TClearOptions options;
    ForEachChoice([&](const TChoice &c) { options.*c.Field = Button(c.Name)->isChecked(); });
    for (const TDeclaration &d : kDeclarations)
        if (Button(d.Name)->isChecked())
            options.Declaration = d.Value;
    return options;
}

void TClearOptionsForm::SetOptions(const TClearOptions &options)
{
    m_setting = true;
    ForEachChoice([&](const TChoice &c) { Button(c.Name)->setChecked(options.*c.Field); });
    // The buttons share a parent and so exclude each other. Qt ignores unchecking the one that is
    // checked, so going from "omit" to "strict" the mark moves only when RadioButton3 is checked.
    for (const TDeclaration &d : kDeclarations)
        Button(d.Name)->setChecked(options.Declaration == d.Value);
    m_setting = false;
}

} // namespace vemora
