// SIGINT, SIGTERM and SIGHUP in the workbench: the progress windows answer "stop" to
// the running job and the event loop is told to end; a second signal is no longer ours.
#include "ui/common/SegnaliWorkbench.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>

#include "UiTestApp.h"
#include "ui/common/TAvanzamentoForm.h"

using namespace qg;

namespace {

TEST(SegnaliWorkbench, EachSignalStopsTheJobAndEndsTheProgram) {
    qgtest::uiApp();
    struct sigaction prima {};
    sigaction(SIGTERM, nullptr, &prima);
    for (const int segnale : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(segnale);
        int fine = 0;
        {
            SegnaliWorkbench segnali([&] { ++fine; });
            TAvanzamentoForm avanzamento;
            EXPECT_FALSE(avanzamento.stopRequested());
            ASSERT_EQ(::raise(segnale), 0);
            EXPECT_TRUE(SegnaliWorkbench::interruzione());
            // The job's next question is answered "stop", and the event loop hears it.
            EXPECT_TRUE(avanzamento.stopRequested());
            QElapsedTimer t;
            t.start();
            while (fine == 0 && t.elapsed() < 5000) QCoreApplication::processEvents();
            EXPECT_EQ(fine, 1);
            // The handler gave the signal its own action back for a second one.
            struct sigaction attuale {};
            sigaction(segnale, nullptr, &attuale);
            EXPECT_EQ(attuale.sa_handler, SIG_DFL);
        }
        SegnaliWorkbench::azzera();
    }
    // Without the object, the signals are as they were.
    struct sigaction dopo {};
    sigaction(SIGTERM, nullptr, &dopo);
    EXPECT_EQ(dopo.sa_handler, prima.sa_handler);
}

}  // namespace
