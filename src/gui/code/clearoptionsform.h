#pragma once

#include <QDialog>

#include "core/code/clearoptions.h"

class QAbstractButton;

namespace vemora {

// The choices as stored: QSettings ("Vemora", "Storage"), group "ClearOptions", one
// "<control>.Checked" per choice, "TRUE" or "FALSE".
TClearOptions LoadClearOptions();
void SaveClearOptions(const TClearOptions &options);

// "Clear Options": the choices for Tidy and for the writer's case. It stays open beside the
// main window; every change is stored at once and announced.
class TClearOptionsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TClearOptionsForm(QWidget *parent = nullptr);

    TClearOptions Options() const;
    void SetOptions(const TClearOptions &options);

Q_SIGNALS:
    void OptionsChanged();

private:
    QAbstractButton *Button(const char *name) const;
    bool m_setting = false;
};

} // namespace vemora
