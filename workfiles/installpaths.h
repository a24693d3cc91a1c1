#pragma once

#include <QString>

namespace ondaviva {

// The fixed paths of the program's own files, spelled as the program has always written
// them. They name folders under one installation folder; hostPath() maps them onto this
// machine.
namespace paths {
inline constexpr auto antennaFolder = R"(c:\programmi\ondaviva\antenne)";
inline constexpr auto antennaPictureStart = R"(c:\programmi\ondaviva\antenne\)";
inline constexpr auto planFolder = R"(c:\programmi\ondaviva\planimetrie\)";
inline constexpr auto resultsFolder = R"(c:\programmi\ondaviva\Elaborati)";
inline constexpr auto licenceFile = R"(c:\programmi\ondaviva\prog\licenza.txt)";
inline constexpr auto snapshotFile = R"(c:\Programmi\ondaviva\temp\map.BMP)";
inline constexpr auto undoFile = R"(c:\Programmi\ondaviva\temp\tmp.BMP)";
inline constexpr auto handOffFileWritten = R"(c:\Programmi\ondaviva\temp\temp.tmp)";
inline constexpr auto handOffFileRead = R"(c:\programmi\ondaviva\temp\temp.tmp)";
// The program's own choices, kept between runs.
inline constexpr auto settingsFile = R"(c:\programmi\ondaviva\prog\impostazioni.ini)";
// The work as it goes, kept for a program that does not end well; the one a clean end left;
// the one left by a crash that the user chose not to reopen.
inline constexpr auto sessionFile = R"(c:\programmi\ondaviva\temp\sessione.ondaviva)";
inline constexpr auto lastSessionFile = R"(c:\programmi\ondaviva\temp\ultima-sessione.ondaviva)";
inline constexpr auto previousSessionFile =
    R"(c:\programmi\ondaviva\temp\sessione-precedente.ondaviva)";
} // namespace paths

// The folder that stands for "c:\Programmi\ondaviva": $ONDAVIVA_HOME when set, otherwise
// the user's data folder (~/.local/share/ondaviva on Linux). On Windows, the folder itself.
QString installRoot();

// Maps a literal under the installation folder (compared without regard to case) onto the
// installation root, with backslashes turned into slashes. Any other text is returned as
// it stands.
QString hostPath(const QString &literal);

// The five subfolders, as the program names them.
inline constexpr const char *installSubfolders[] = {"antenne", "planimetrie", "Elaborati", "prog",
                                                    "temp"};

// Creates the installation root and its subfolders and copies the samples that ship with
// the program into them, never replacing a file that is already there. Returns false with
// a reason when a folder cannot be made; a sample that cannot be copied is skipped.
bool prepareInstallation(QString *error = nullptr);

} // namespace ondaviva
