// Work that takes a while is shown only once it has run long enough, and
// work inside other work is shown in its place until it ends.
#include "core/QxLongWork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RecordingView : QxLongWorkView {
    void show(const wxString& what, double done) override { seen.push_back("show " + what + " " + percent(done)); }
    void update(double done) override { seen.push_back("update " + percent(done)); }
    void hide() override { seen.push_back("hide"); }
    static wxString percent(double done) { return wxString::Format("%d%%", static_cast<int>(done * 100 + 0.5)); }
    std::vector<wxString> seen;
};

// Installs a view and how long work runs unseen, for one test.
struct Installed {
    explicit Installed(QxLongWorkView* view, std::chrono::milliseconds after)
        : before(QxLongWork::setView(view)), showAfter(QxLongWork::setShowAfter(after))
    {
    }
    ~Installed()
    {
        QxLongWork::setView(before);
        QxLongWork::setShowAfter(showAfter);
    }
    QxLongWorkView* before;
    std::chrono::milliseconds showAfter;
};

} // namespace

TEST(LongWork, ShortWorkIsNotShownAndInnerWorkIsShownInItsOutersPlace)
{
    RecordingView view;
    {
        Installed installed(&view, std::chrono::hours(1));
        QxLongWork work("Reading ...");
        work.progress(1, 2);
        work.progress(2, 2);
        EXPECT_FALSE(work.shown());
    }
    EXPECT_TRUE(view.seen.empty()) << "work done before it was due to show";

    Installed installed(&view, std::chrono::milliseconds(0));
    {
        QxLongWork outer("Listing ...");
        outer.progress(1, 4);
        {
            QxLongWork inner("Reading ...");
            outer.progress(2, 4); // the inner work is shown meanwhile
            inner.progress(0, 10);
            inner.progress(10, 10);
        }
        outer.progress(4, 4);
    }
    {
        QxLongWork empty("Nothing ...");
        empty.progress(0, 0);
    }
    EXPECT_EQ(view.seen, (std::vector<wxString>{"show Listing ... 25%", "show Reading ... 0%", "update 100%",
                                                "show Listing ... 50%", "update 100%", "hide",
                                                "show Nothing ... 0%", "hide"}));
}
