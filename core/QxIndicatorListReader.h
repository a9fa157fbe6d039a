#pragma once
// Reading the indicators of a list (the "Indicators" of a chart's zone, the
// root of a template) from its events, an element at a time: each
// element's tree is built, made into its indicator and dropped, so a list
// costs the indicators it makes and not a tree of its text. The elements of
// a document together make at most as many indicators as its budget
// allows: those past it are counted and not read, so that a small file of
// many bare elements cannot ask for many indicators' work.
#include "core/QxIndicatorLinks.h"
#include "core/QxObject.h"
#include "core/QxXmlEvents.h"

#include <cstddef>
#include <map>
#include <vector>

class QxIndicator;

class QxIndicatorListReader : public QxXmlEventHandler {
public:
    // strict: an element whose indicator is damaged, or an "Index" given
    // twice, makes the whole list fail with that code (nothing of it is
    // taken); otherwise such elements are left out and counted. budget: how
    // many indicators the document may still make; each one read takes one.
    QxIndicatorListReader(bool strict, size_t* budget);
    ~QxIndicatorListReader() override;

    // The events of the list's children, not of the list element itself.
    void startElement(const char* name, const char** attributes) override;
    void endElement() override;
    void text(std::string_view content) override;
    void cdata(std::string_view content) override;
    void comment(const char* content) override;
    void instruction(const char* target, const char* content) override;

    struct Read {
        // Out of line: they count references to the (here incomplete) indicator.
        Read();
        Read(QxIndicator* made, QxIndicatorLinks::Note noted);
        ~Read();
        Read(Read&&) noexcept;
        Read& operator=(Read&&) noexcept;
        QxObjectSmartPtr<QxIndicator> indicator;
        QxIndicatorLinks::Note note;
    };
    // The indicators read in the order of their "Index", those of one index
    // in document order; empty when a strict list failed.
    std::vector<Read> take();
    // eNoError, or the code of the first element that could not be used
    // (eInconsistentData for an index given twice or none).
    int result() const { return m_result; }
    // Elements that gave no indicator (a list that is not strict).
    unsigned leftOut() const { return m_leftOut; }
    // Elements not read because the document had made its budget's worth.
    unsigned pastLimit() const { return m_pastLimit; }

private:
    void finishElement();

    const bool m_strict;
    size_t* const m_budget;
    int m_depth = 0;
    bool m_skipping = false; // the element being passed over is past the budget
    QxXmlElementBuilder m_builder;
    std::multimap<long, Read> m_byIndex;
    int m_result = 0;
    bool m_failed = false;
    unsigned m_leftOut = 0;
    unsigned m_pastLimit = 0;
};
