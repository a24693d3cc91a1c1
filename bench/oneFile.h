#pragma once

// Prompts that answer every open dialog with one fixed file and everything else with no.

#include "ui/prompts.h"

#include <QString>

#include <optional>
#include <utility>

namespace bench {

class OneFile : public ondaviva::Prompts
{
public:
    explicit OneFile(QString path) : m_path(std::move(path)) {}
    void message(Icon, const QString &, const QString &) override {}
    bool askYesNo(Icon, const QString &, const QString &, bool) override { return false; }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QString openFile(ondaviva::FileDialogSettings &) override { return m_path; }
    QString saveFile(ondaviva::FileDialogSettings &) override { return {}; }

private:
    QString m_path;
};

} // namespace bench
