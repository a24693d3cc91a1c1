/*
 * Opens the About and licence windows and shows the information message. Each window has its own
 * QPointer member, passed to the function that opens it, and that pointer turns null once Qt
 * destroys the window.
 */
#include "ui/commands/helpcommands.h"

#include "ui/commands/commandcontext.h"
#include "ui/frmabout.h"
#include "ui/licenza.h"
#include "ui/prompts.h"
#include "ui/texts.h"

namespace ondaviva {

HelpCommands::HelpCommands(CommandContext &context) : m_context(context) {}

HelpCommands::~HelpCommands() = default;

void HelpCommands::mabautClick()
{
    ondaviva::mabautClick(m_context.window, m_about);
}

void HelpCommands::minfoClick()
{
    m_context.prompts.message(Prompts::Icon::Information, texts::infoTitle,
                              texts::infoText + texts::website + QLatin1Char('.'));
}

void HelpCommands::mlicenzaClick()
{
    ondaviva::mlicenzaClick(m_context.window, m_licenza);
}

} // namespace ondaviva
