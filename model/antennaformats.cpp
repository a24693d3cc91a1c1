/*
 * Turns a file on disk into antenna data by testing its bytes against a table of formats.
 * readAntennaIn() loads the bytes, antennaFormatFor() picks the first entry that recognises them,
 * and that entry's reader parses them or returns an error. The table's first entry is the
 * fallback: it recognises just what the other entries reject.
 */
#include "model/antennaformats.h"

#include "model/filebytes.h"

#include <array>

namespace ondaviva {

namespace {

// Declared ahead because the table holds this function while its body walks the table.
bool isAntennaFile(const QByteArray &bytes);

Read<AntennaInFile> readOwnAntenna(const QByteArray &bytes, const QString &path)
{
    Read<AntennaFile> read = parseAntennaText(bytes, path);
    if (!read)
        return Read<AntennaInFile>::failed(read.error());
    AntennaInFile in;
    in.antenna = std::move(read).take();
    return in;
}

Read<AntennaInFile> readManufacturersPattern(const QByteArray &bytes, const QString &path)
{
    const Read<MsiPattern> read = parseMsiText(bytes, path);
    if (!read)
        return Read<AntennaInFile>::failed(read.error());
    AntennaInFile in;
    in.patternName = read->name;
    // A cut the pattern has is listed even when its antenna comes back empty, so it still counts
    // in asksCut().
    for (const MsiCut cut : {MsiCut::Horizontal, MsiCut::Vertical})
        if (hasCut(*read, cut))
            in.cuts.push_back({cut, antennaFromMsi(*read, cut)});
    return in;
}

const std::array<AntennaFormat, 2> formats = {{
    {{QStringLiteral("*.ant"), QStringLiteral("*.ant")}, isAntennaFile, readOwnAntenna},
    {{QStringLiteral("File del costruttore (*.msi;*.pln;*.txt)"),
      QStringLiteral("*.msi;*.pln;*.txt")},
     looksLikeMsi,
     readManufacturersPattern},
}};

bool isAntennaFile(const QByteArray &bytes)
{
    // Its own entry is skipped, as calling it here would recurse without end.
    for (const AntennaFormat &format : formats)
        if (format.recognises != isAntennaFile && format.recognises(bytes))
            return false;
    return true;
}

} // namespace

std::span<const AntennaFormat> antennaFormats()
{
    return formats;
}

QList<FileFilter> antennaDialogFilters()
{
    QList<FileFilter> filters = {formats.front().filter,
                                 {QStringLiteral("Tutti i file (*.*)"), QStringLiteral("*.*")}};
    // The first entry's filter already leads the list.
    for (const AntennaFormat &format : antennaFormats().subspan(1))
        filters.append(format.filter);
    return filters;
}

const AntennaFormat &antennaFormatFor(const QByteArray &bytes)
{
    for (const AntennaFormat &format : formats)
        if (format.recognises(bytes))
            return format;
    return formats.front(); // not reached: the program's own take what no other claims
}

Read<AntennaInFile> readAntennaIn(const QString &path)
{
    QString error;
    const std::optional<QByteArray> bytes = readWholeFile(path, maxPatternFileBytes, &error);
    if (!bytes)
        return Read<AntennaInFile>::failed(error);
    return antennaFormatFor(*bytes).read(*bytes, path);
}

} // namespace ondaviva
