/*
 * Adds a category to the current database through a modal dialog. The constructor fills the
 * country choice, with each row index as client data, and the provider choice, with each provider
 * object. onOK checks the fields in a fixed order and stops at the first problem, focusing that
 * field. It then builds the name with categoryName, asks the current database to create the
 * category, and ends with kAdded only on success.
 */
#include "securities/QxAddCategoryDlg.h"

#include "core/QxCurrentDatabase.h"
#include "core/QxCategory.h"
#include "core/QxCountryInfoTable.h"
#include "core/QxDataProviderRepository.h"
#include "core/QxDatabase.h"
#include "core/QxUtils.h"
#include "securities/QxObjectAsClientData.h"
#include "ui/QxMessages.h"


#include <cstdint>

QxAddCategoryDlg::QxAddCategoryDlg(wxWindow* parent) : FBAddCategoryDlg(parent)
{
    // Real countries only: "NO COUNTRY" is not offered.
    for (unsigned row = 0; row < QxCountryInfoTable::getNumCountry(); ++row)
        m_country->Append(QxCountryInfoTable::getCountryInfoAt(row).name,
                          reinterpret_cast<void*>(static_cast<intptr_t>(row)));
    QxDataProviderRepository* providers = QxDataProviderRepository::instance();
    for (const QxAtom& name : providers->getObjNames())
        m_provider->Append(name.string(), new QxObjectAsClientData(providers->getObj(name)));
    // Preselects the first provider; with none at all, onOK refuses the dialog.
    if (m_provider->GetCount() > 0)
        m_provider->SetSelection(0);
}

wxString QxAddCategoryDlg::categoryName(const wxString& countryCode, const wxString& exchange, bool stock)
{
    // Example: code "US", exchange "NYSE" and stock give "US.NYSE.STOCK".
    return countryCode + "." + exchange + (stock ? ".STOCK" : ".INDEX");
}

bool QxAddCategoryDlg::isAlphabetic(const wxString& text)
{
    // An empty text passes, but onOK refuses an empty exchange before this test.
    for (const wxUniChar c : text)
        if (!wxIsalpha(c))
            return false;
    return true;
}

void QxAddCategoryDlg::onHelp(wxCommandEvent&) { QxUtils::showHelp("topics/managing_symbols.htm#add_category"); }

void QxAddCategoryDlg::refuse(wxWindow* field, const wxString& text)
{
    qxShowError(text, nullptr);
    if (field)
        field->SetFocus();
}

void QxAddCategoryDlg::onOK(wxCommandEvent&)
{
    // The checks run in this order: country, empty exchange, provider, letters only, type.
    const int country = m_country->GetSelection();
    if (country == wxNOT_FOUND) {
        refuse(m_country, _("Please select country."));
        return;
    }
    const wxString exchange = m_exchange->GetValue();
    if (exchange.empty()) {
        refuse(m_exchange, _("Please provide short name of exchange."));
        return;
    }
    const int provider = m_provider->GetSelection();
    if (provider == wxNOT_FOUND) {
        refuse(m_provider, _("Please select the data provider for which you want to add security."));
        return;
    }
    if (!isAlphabetic(exchange)) {
        refuse(m_exchange, _("Exchange name should contain only alphabets."));
        return;
    }
    if (!m_stock->GetValue() && !m_index->GetValue()) {
        refuse(m_stock, _("Please select type."));
        return;
    }
    const auto row = static_cast<unsigned>(reinterpret_cast<intptr_t>(m_country->GetClientData(country)));
    const wxString name = categoryName(QxCountryInfoTable::getCountryInfoAt(row).code, exchange, m_stock->GetValue());
    // The provider is passed on by its shown name; the client object is not used here.
    const wxString providerName = m_provider->GetString(static_cast<unsigned>(provider));

    QxObjectSmartPtr<QxDatabase> database(qxCurrentDatabase());
    // With no current database, created stays null and the failure message is shown.
    QxObjectSmartPtr<QxCategory> created(database ? database->createCategory(name.utf8_str(), providerName.utf8_str())
                                                   : nullptr);
    if (!created) {
        refuse(nullptr, _("The category could not be added to the database."));
        return;
    }
    // Any other way of closing gives wxID_CANCEL, so a caller can tell the two apart.
    EndModal(kAdded);
}
