// A failed database operation's message: the system's words, the server's reason on
// its own line, and a lost connection named as such.
#include "core/common/MessaggioErrore.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "fb/Error.h"

using namespace qg;

namespace {

TEST(MessaggioErrore, TheServersReasonFollowsAndALostConnectionSaysSo) {
    constexpr intptr_t kNetworkError = 335544721;  // isc_network_error
    constexpr intptr_t kTokenUnknown = 335544634;  // isc_token_err
    const struct {
        fb::Error errore;
        const char* atteso;
    } casi[] = {
        {fb::Error("Token unknown - line 3, column 9", -104, "42000", {kTokenUnknown}),
         "Esecuzione fallita\nToken unknown - line 3, column 9"},
        {fb::Error("Unable to complete network request to host \"srv\".\nError reading data "
                   "from the connection.",
                   -902, "08006", {kNetworkError}),
         "Connessione al database persa\nUnable to complete network request to host \"srv\".\n"
         "Error reading data from the connection."},
        {fb::Error("  "), "Esecuzione fallita"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(messaggioErrore("Esecuzione fallita", c.errore), QString::fromUtf8(c.atteso));
}

}  // namespace
