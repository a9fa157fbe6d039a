// Telling the user: what reaches the sink, and the box the default sink shows.
#include "support/DialogAnswers.h"
#include "support/TestSupport.h"
#include "ui/QxMessages.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <functional>
#include <vector>

namespace {

// Keeps what the sink is given and answers with a fixed answer; the sink
// before it comes back at the end.
class RecordingSink {
public:
    // Installs a sink that records each message and returns answer, keeping the sink it replaced.
    // The lambda captures this, so it must be removed before the object goes, which the destructor
    // does.
    explicit RecordingSink(QxAnswer answer)
        : m_previous(qxSetMessageSink([this, answer](const QxMessage& message) {
              told.push_back(message);
              return answer;
          }))
    {
    }
    // Putting back the replaced sink lets nested sinks unwind in reverse order. The last part of
    // the first test relies on this.
    ~RecordingSink() { qxSetMessageSink(m_previous); }
    // Messages in the order the sink received them, so a test can check that exactly one arrived.
    std::vector<QxMessage> told;

private:
    QxMessageSink m_previous;
};

// A shown top-level window for the boxes to belong to.
struct Owner {
    // A real shown parent at the origin, so the helpers and the box have a parent window to
    // report.
    Owner() : frame(new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(0, 0), wxSize(400, 300))) { frame->Show(); }
    // Destroy is the wxWidgets way to end a top-level window.
    ~Owner() { frame->Destroy(); }
    wxFrame* frame;
};

} // namespace

// Helpers that return nothing count as Ok. The yes/no helpers return false for anything but Yes:
// in "yes/no closed" the sink answers Cancel, qxAskYesNo gives false, and the case yields No.
TEST(QxMessages, EachHelperTellsTheSinkItsKindTextCaptionButtonsAndParentAndGivesBackTheAnswer)
{
    const Owner owner;
    wxFrame* const frame = owner.frame;
    struct Case {
        const char* what;
        std::function<QxAnswer()> call; // the helper, its result as an answer
        QxAnswer sinkAnswer;
        QxMessageKind kind;
        QxMessageButtons buttons;
        QxAnswer expected;
        // Only the qxAskBeforeLoss cases expect noDefault set.
        bool noDefault = false;
    };
    const wxString text = "The chart file could not be written.";
    const Case cases[] = {
        {"error", [&] { qxShowError(text, frame); return QxAnswer::Ok; }, QxAnswer::Ok, QxMessageKind::Error,
         QxMessageButtons::Ok, QxAnswer::Ok},
        {"warning", [&] { qxShowWarning(text, frame); return QxAnswer::Ok; }, QxAnswer::Ok, QxMessageKind::Warning,
         QxMessageButtons::Ok, QxAnswer::Ok},
        {"information", [&] { qxShowInformation(text, frame); return QxAnswer::Ok; }, QxAnswer::Ok,
         QxMessageKind::Information, QxMessageButtons::Ok, QxAnswer::Ok},
        {"yes/no answered yes", [&] { return qxAskYesNo(text, frame) ? QxAnswer::Yes : QxAnswer::No; },
         QxAnswer::Yes, QxMessageKind::Question, QxMessageButtons::YesNo, QxAnswer::Yes},
        {"yes/no answered no", [&] { return qxAskYesNo(text, frame) ? QxAnswer::Yes : QxAnswer::No; },
         QxAnswer::No, QxMessageKind::Question, QxMessageButtons::YesNo, QxAnswer::No},
        {"yes/no closed", [&] { return qxAskYesNo(text, frame) ? QxAnswer::Yes : QxAnswer::No; },
         QxAnswer::Cancel, QxMessageKind::Question, QxMessageButtons::YesNo, QxAnswer::No},
        {"yes/no/cancel", [&] { return qxAskYesNoCancel(text, frame); }, QxAnswer::Cancel, QxMessageKind::Question,
         QxMessageButtons::YesNoCancel, QxAnswer::Cancel},
        {"before a loss, answered yes", [&] { return qxAskBeforeLoss(text, frame) ? QxAnswer::Yes : QxAnswer::No; },
         QxAnswer::Yes, QxMessageKind::Question, QxMessageButtons::YesNo, QxAnswer::Yes, true},
        {"before a loss, closed",
         [&] { return qxAskBeforeLoss(text, frame, QxMessageKind::Warning) ? QxAnswer::Yes : QxAnswer::No; },
         QxAnswer::Cancel, QxMessageKind::Warning, QxMessageButtons::YesNo, QxAnswer::No, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh sink for each case, removed at the end of the iteration, so told holds only that
        // case's message.
        const RecordingSink sink(c.sinkAnswer);
        EXPECT_EQ(c.call(), c.expected);
        // An ASSERT failure here ends the whole test, not just this case.
        ASSERT_EQ(sink.told.size(), 1u);
        const QxMessage& told = sink.told.front();
        EXPECT_EQ(told.kind, c.kind);
        EXPECT_EQ(told.text, text);
        // The caption the helpers fill in when the caller sets none.
        EXPECT_EQ(told.caption, "Corvane Trendoria 2014");
        EXPECT_EQ(told.buttons, c.buttons);
        EXPECT_EQ(told.parent, frame);
        EXPECT_EQ(told.noDefault, c.noDefault);
    }

    // A caption of the caller's own is kept; a replaced sink is back after.
    const RecordingSink outer(QxAnswer::Ok);
    {
        // The inner sink sits above outer until this block ends.
        const RecordingSink inner(QxAnswer::No);
        QxMessage message(QxMessageKind::Warning, "Delete the price history?", nullptr, QxMessageButtons::YesNo);
        message.caption = "Trendoria";
        EXPECT_EQ(qxTell(message), QxAnswer::No);
        ASSERT_EQ(inner.told.size(), 1u);
        EXPECT_EQ(inner.told.front().caption, "Trendoria");
        EXPECT_EQ(inner.told.front().parent, nullptr);
    }
    // inner has been destroyed and has put outer back, so this message reaches outer alone.
    qxShowInformation("Finished.", nullptr);
    ASSERT_EQ(outer.told.size(), 1u);
    EXPECT_EQ(outer.told.front().text, "Finished.");
}

// DialogAnswers answers each box with boxAnswer and records what was shown, so the real default
// sink runs without waiting for a user.
TEST(QxMessages, TheDefaultSinkShowsACentredBoxWithTheKindsIconAndButtonsAndMapsTheAnswer)
{
    ASSERT_TRUE(TestSupport::guiAvailable());
    const Owner owner;
    wxFrame* const frame = owner.frame;
    struct Case {
        const char* what;
        QxMessageKind kind;
        QxMessageButtons buttons;
        bool noDefault;
        int boxAnswer;
        long style;
        QxAnswer expected;
    };
    const Case cases[] = {
        {"error", QxMessageKind::Error, QxMessageButtons::Ok, false, wxID_OK, wxOK | wxICON_ERROR, QxAnswer::Ok},
        {"warning", QxMessageKind::Warning, QxMessageButtons::Ok, false, wxID_OK, wxOK | wxICON_WARNING,
         QxAnswer::Ok},
        {"information", QxMessageKind::Information, QxMessageButtons::Ok, false, wxID_OK,
         wxOK | wxICON_INFORMATION, QxAnswer::Ok},
        {"no icon", QxMessageKind::Plain, QxMessageButtons::Ok, false, wxID_OK, wxOK | wxICON_NONE, QxAnswer::Ok},
        {"question, yes", QxMessageKind::Question, QxMessageButtons::YesNo, false, wxID_YES,
         wxYES_NO | wxICON_QUESTION, QxAnswer::Yes},
        {"question, no as default", QxMessageKind::Question, QxMessageButtons::YesNo, true, wxID_NO,
         wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, QxAnswer::No},
        {"warning question", QxMessageKind::Warning, QxMessageButtons::YesNo, false, wxID_YES,
         wxYES_NO | wxICON_WARNING, QxAnswer::Yes},
        {"three answers, cancelled", QxMessageKind::Question, QxMessageButtons::YesNoCancel, false, wxID_CANCEL,
         wxYES_NO | wxCANCEL | wxICON_QUESTION, QxAnswer::Cancel},
    };
    // Every icon bit, so a wrong icon as well as a missing one shows up in the masked style.
    const long icons = wxICON_ERROR | wxICON_WARNING | wxICON_INFORMATION | wxICON_QUESTION | wxICON_NONE;
    // Keeps only the bits for buttons, default, centring and icon, so any other style bits the box
    // carries do not affect the comparison. Every expected style gets wxCENTRE added.
    const long shape = wxOK | wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxCENTRE | icons;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSupport::DialogAnswers answers(c.boxAnswer);
        QxMessage message(c.kind, "Save the changes to the chart?", frame, c.buttons);
        // noDefault becomes wxNO_DEFAULT, as the "question, no as default" case expects.
        message.noDefault = c.noDefault;
        EXPECT_EQ(qxTell(message), c.expected);
        ASSERT_EQ(answers.seen().size(), 1u);
        const TestSupport::SeenDialog& box = answers.seen().front();
        // Only part of the class name is matched, since the full name differs from platform to
        // platform.
        EXPECT_NE(box.className.find("MessageDialog"), std::string::npos) << box.className;
        EXPECT_EQ(box.message, "Save the changes to the chart?");
        EXPECT_EQ(box.title, "Corvane Trendoria 2014");
        EXPECT_EQ(box.style & shape, c.style | wxCENTRE);
        EXPECT_EQ(box.parent, frame);
    }
}
