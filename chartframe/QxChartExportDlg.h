#pragma once
// Export Chart: draws the chart for a chosen date range into a bitmap,
// previews it and writes it as PNG, PCX, JPG, BMP or TIFF, the format
// following the file name's extension. It works on its own copy of the
// chartist, so the chart on screen keeps its width and scroll position.
#include "chartframe/FBChartExportDlg.h"
#include "core/QxObject.h"
#include "core/platform/QxRememberedSize.h"
#include "core/trading/QxBarRange.h"

#include <wx/bitmap.h>

#include <cstdint>

class QxCalculator;
class QxChartist;
class QxPriceHistory;
class QxSecurity;
class WndBitmapView;

// The widest and tallest bitmap the toolkit draws into (cairo's limit).
constexpr int kMaxExportPixels = 32767;

// The bars a picture from start to end shows, in period, made of base (the
// daily bars, or those of a shorter period): as they stood at the close of
// end, from the first bar holding a trading day on or after start
// (runBarsOfDates). False when that leaves fewer than two bars.
bool exportBarRange(const QxPriceHistory* base, Qx::QxPeriod period, int64_t start, int64_t end, QxRunBars& run);

class QxChartExportDlg : public FBChartExportDlg {
public:
    QxChartExportDlg(const QxChartist& chartist, wxWindow* parent);
    ~QxChartExportDlg() override;

    // The image type of a file extension (without regard to case), its
    // handler registered on first use; wxBITMAP_TYPE_ANY when unknown.
    static wxBitmapType imageTypeFromExtension(const wxString& extension);

    // Notes the size the user left it at when it is hidden.
    bool Show(bool show = true) override;

    // Draws the range chosen in the pickers into a new preview.
    void renderPreview();
    // Writes the preview to a file the user chooses.
    void saveImage();

    // What a test looks at.
    QxChartist* chartist() const { return m_chartist.get(); }
    WndBitmapView* preview() const { return m_preview; }
    wxDatePickerCtrl* startPicker() const { return m_startDate; }
    wxDatePickerCtrl* endPicker() const { return m_endDate; }
    wxButton* saveButton() const { return m_save; }

protected:
    void onInitDialog(wxInitDialogEvent& event) override;
    void onUpdatePreview(wxCommandEvent& event) override;
    void onSave(wxCommandEvent& event);
    void onHelp(wxCommandEvent& event);

private:
    // The bars the pictures are made of: the daily ones, or the chart's own
    // when its period is shorter.
    QxPriceHistory* basePrices() const;

    QxObjectSmartPtr<QxChartist> m_chartist;
    // The copy's own calculator: the chart draws over one of the bars as
    // they stood at the end date, made anew for each preview.
    QxObjectSmartPtr<QxCalculator> m_calc;
    WndBitmapView* m_preview = nullptr;
    wxButton* m_save = nullptr;
    wxButton* m_help = nullptr;
    // The size the user left it at (stored, or as built), and the dialog's
    // size as the user sizes it and it sizes itself around a picture; what
    // the user left is taken when it is hidden and before it sizes itself.
    wxSize m_usersSize;
    QxRememberedSize m_size{m_usersSize, nullptr};
};
