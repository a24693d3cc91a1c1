#pragma once

#include "model/site.h"
#include "model/sitefile.h"

#include <optional>
#include <utility>

namespace ondaviva {

// The site as the two undo files hold the canvas: the site of the last snapshot and the one
// of the snapshot before it. The window moves them whenever the files move, so that Undo
// brings back the sources and points together with the drawing they belong to. A snapshot
// taken after a site was opened also keeps the scale, calibration and levels the open
// replaced, which Undo puts back with the site.
struct SiteUndo
{
    Site snapshot;                    // as of the last snapshot
    Site undo;                        // as of the snapshot before it
    std::optional<SiteFile> replaced; // what the last snapshot's open replaced, without a site

    // A snapshot was taken of the canvas, the site being `now`.
    void taken(const Site &now)
    {
        undo = std::move(snapshot);
        snapshot = now;
        replaced.reset();
    }

    struct Undone
    {
        Site site;
        std::optional<SiteFile> replaced; // to be put back first, when an open was undone
    };

    // The undo file went back on the canvas: the site it belongs to.
    Undone undone()
    {
        snapshot = undo;
        return {snapshot, std::exchange(replaced, std::nullopt)};
    }
};

} // namespace ondaviva
