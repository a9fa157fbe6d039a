/*
 * Numbers texts once for the whole process: number() enters an unseen text and hands out its
 * number, find() only looks one up, and size() counts entries. Both containers change together,
 * and every method holds the one mutex while it touches them.
 */
#include "plugins/quillbar/QxQbSymbolTable.h"

QxQbSymbolTable& QxQbSymbolTable::instance()
{
    static QxQbSymbolTable table;
    return table;
}

unsigned QxQbSymbolTable::number(const std::string& text)
{
    if (text.empty())
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_numbers.find(text);
    if (found != m_numbers.end())
        return found->second;
    m_texts.push_back(text);
    // Taken after the push, so the first text gets 1 and number n lies at m_texts[n - 1]; 0 stays
    // with the empty text.
    const unsigned n = static_cast<unsigned>(m_texts.size());
    m_numbers.emplace(text, n);
    return n;
}

bool QxQbSymbolTable::find(const std::string& text, unsigned* numberOut) const
{
    if (text.empty()) {
        if (numberOut)
            *numberOut = 0;
        return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_numbers.find(text);
    if (found == m_numbers.end())
        return false;
    if (numberOut)
        *numberOut = found->second;
    return true;
}

std::size_t QxQbSymbolTable::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts.size();
}
