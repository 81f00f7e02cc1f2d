#pragma once
// A statement run so that a stop request cancels it, noting whether the engine said so.
#include "core/bulk/ChiamataInterrompibile.h"
#include "fb/Error.h"
#include "fb/Statement.h"

namespace qgtest {

// What ChiamataInterrompibile::esegui answers; `annullata` tells whether the statement
// itself failed with the engine's cancel.
inline bool eseguiAnnullabile(fb::Database& db, qg::Progress& progress, fb::Statement& st,
                              bool& annullata) {
    annullata = false;
    return qg::ChiamataInterrompibile(db, progress).esegui([&] {
        try {
            st.execute();
        } catch (const fb::Error& e) {
            annullata = e.isCancelled();
            throw;
        }
    });
}

}  // namespace qgtest
