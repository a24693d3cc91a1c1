#pragma once

#include "site.h"

#include <utility>

namespace ondaviva {

// The site as the two undo files hold the canvas: the site of the last snapshot and the one
// of the snapshot before it. The window moves them whenever the files move, so that Undo
// brings back the sources and points together with the drawing they belong to.
struct SiteUndo
{
    Site snapshot; // as of the last snapshot
    Site undo;     // as of the snapshot before it

    // A snapshot was taken of the canvas, the site being `now`.
    void taken(const Site &now)
    {
        undo = std::move(snapshot);
        snapshot = now;
    }
    // The undo file went back on the canvas: the site it belongs to.
    const Site &undone()
    {
        snapshot = undo;
        return snapshot;
    }
};

} // namespace ondaviva
