#pragma once

#include <QPointer>

namespace ondaviva {

class FrmAbout;
class Licenza;
struct CommandContext;

// The Help menu: About, general information and the licence.
class HelpCommands
{
public:
    explicit HelpCommands(CommandContext &context);
    ~HelpCommands();

    void mabautClick();
    void minfoClick();
    void mlicenzaClick();

private:
    CommandContext &m_context;
    QPointer<FrmAbout> m_about;
    QPointer<Licenza> m_licenza;
};

} // namespace ondaviva
