#pragma once

#include "workfiles/registry.h"
#include "workfiles/sysinfo.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

namespace ondaviva {

// The about box `frmAbout`: the program's name, version and maker, and a button that
// starts the machine's system information program. Closing deletes it.
class FrmAbout : public QDialog
{
    Q_OBJECT
public:
    // Shows a message with only an OK button, no icon and no title of its own.
    using Notice = std::function<void(QWidget *parent, const QString &text)>;

    // The registry defaults to the machine's, the starter to startProgram(), the notice to
    // a message box.
    explicit FrmAbout(QWidget *parent = nullptr, std::unique_ptr<Registry> registry = nullptr,
                      ProgramStarter start = startProgram, Notice notice = nullptr);
    ~FrmAbout() override;

    // The click of `cmdSysInfo`: starts the system information program, or says that it
    // is not available.
    void StartSysInfo();

private:
    std::unique_ptr<Registry> m_registry;
    ProgramStarter m_start;
    Notice m_notice;
};

// The about command (menu item `mabaut`): shows the about box, creating it if `window`
// holds none; a box already shown is only brought to the front.
void mabautClick(QWidget *mainWindow, QPointer<FrmAbout> &window);

} // namespace ondaviva
