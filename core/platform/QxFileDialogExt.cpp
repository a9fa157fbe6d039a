#include "core/platform/QxFileDialogExt.h"

#include "ui/QxMessages.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

wxString qxWildcardExtension(const wxString& wildcard, int filterIndex)
{
    if (filterIndex < 0)
        return wxString();
    const wxArrayString parts = wxSplit(wildcard, '|', '\0');
    // A wildcard without '|' is a bare pattern list: filter 0.
    wxString patterns;
    if (parts.size() == 1 && filterIndex == 0)
        patterns = parts[0];
    else if (static_cast<size_t>(filterIndex) * 2 + 1 < parts.size())
        patterns = parts[static_cast<size_t>(filterIndex) * 2 + 1];
    else
        return wxString();
    const wxString first = patterns.BeforeFirst(';').Strip(wxString::both);
    if (!first.StartsWith("*."))
        return wxString();
    const wxString ext = first.Mid(2);
    if (ext.empty() || ext.find_first_of("*?.") != wxString::npos)
        return wxString();
    return ext;
}

wxString qxPathWithExtension(const wxString& path, const wxString& ext)
{
    if (path.empty() || ext.empty())
        return path;
    const wxFileName name(path);
    if (name.GetName().empty() || name.HasExt())
        return path;
    return path + "." + ext;
}

namespace {
std::function<wxString(wxFileDialog&)> g_responder;
}

wxString qxChosenSavePath(const wxFileDialog& dialog)
{
    return qxChosenSavePath(dialog.GetPath(), dialog);
}

wxString qxChosenSavePath(const wxString& path, const wxFileDialog& dialog)
{
    return qxPathWithExtension(path, qxWildcardExtension(dialog.GetWildcard(), dialog.GetFilterIndex()));
}

wxString qxChooseFile(wxFileDialog& dialog, const std::function<bool(const wxString& path)>& refused)
{
    const bool save = dialog.HasFlag(wxFD_SAVE);
    const bool askBeforeReplacing = save && dialog.HasFlag(wxFD_OVERWRITE_PROMPT);
    // A refused path is told before any question about replacing it: the
    // chooser's own question would come first, so it is asked here instead.
    // A responder answers as the chooser would, after its own question.
    const bool chooserAsks = askBeforeReplacing && (!refused || g_responder);
    if (askBeforeReplacing && refused)
        if (auto* chooser = static_cast<GtkWidget*>(dialog.GetHandle()); chooser && GTK_IS_FILE_CHOOSER(chooser))
            gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), FALSE);
    while (true) {
        wxString chosen;
        if (g_responder)
            chosen = g_responder(dialog);
        else if (dialog.ShowModal() == wxID_OK)
            chosen = dialog.GetPath();
        if (chosen.empty() || !save)
            return chosen;
        const wxString path = qxChosenSavePath(chosen, dialog);
        if (refused && refused(path)) {
            dialog.SetPath(path);
            continue;
        }
        // The chooser asked about the name it was given; a name that only
        // now gets its extension is asked about here.
        if (!askBeforeReplacing || (chooserAsks && path == chosen) || !wxFileName::Exists(path))
            return path;
        const wxString question =
            wxString::Format(_("A file named \"%s\" already exists.\nDo you want to replace it?"),
                             wxFileName(path).GetFullName());
        QxMessage ask(QxMessageKind::Question, question, dialog.GetParent(), QxMessageButtons::YesNo);
        ask.noDefault = true;
        if (qxTell(ask) == QxAnswer::Yes)
            return path;
        // Back to the dialog, with the whole name in it to change.
        dialog.SetPath(path);
    }
}

void qxSetFileChooserResponder(std::function<wxString(wxFileDialog&)> responder)
{
    g_responder = std::move(responder);
}

namespace {
std::function<wxString(wxDirDialog&)> g_folderResponder;
}

namespace {

// Return or Enter in the toolkit's folder chooser, with a folder's path typed
// into its location field (absolute, from the home folder with "~", or from
// the folder shown): that folder is the answer, as the user meant. The
// chooser itself would only complete the name, or go into the folder, and
// stay open. Anything else is the chooser's own.
gboolean onFolderChooserKey(GtkWidget* chooser, GdkEventKey* key, gpointer typed)
{
    if (key->keyval != GDK_KEY_Return && key->keyval != GDK_KEY_KP_Enter && key->keyval != GDK_KEY_ISO_Enter)
        return FALSE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(chooser));
    if (!focus || !GTK_IS_ENTRY(focus))
        return FALSE;
    wxString text = wxString::FromUTF8(gtk_entry_get_text(GTK_ENTRY(focus))).Strip(wxString::both);
    if (text.empty())
        return FALSE;
    if (text == "~" || text.StartsWith("~/"))
        text = wxGetHomeDir() + text.Mid(1);
    if (!wxIsAbsolutePath(text)) {
        gchar* shown = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
        if (!shown)
            return FALSE;
        text = wxString::FromUTF8(shown) + wxFILE_SEP_PATH + text;
        g_free(shown);
    }
    wxFileName folder = wxFileName::DirName(text);
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    if (!folder.DirExists())
        return FALSE;
    *static_cast<wxString*>(typed) = folder.GetPath();
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    return TRUE;
}

} // namespace

wxString qxChooseFolder(wxDirDialog& dialog)
{
    if (g_folderResponder)
        return g_folderResponder(dialog);
    wxString typed;
    auto* chooser = static_cast<GtkWidget*>(dialog.GetHandle());
    const gulong handler =
        chooser && GTK_IS_DIALOG(chooser)
            ? g_signal_connect(chooser, "key-press-event", G_CALLBACK(onFolderChooserKey), &typed)
            : 0;
    const bool chosen = dialog.ShowModal() == wxID_OK;
    if (handler)
        g_signal_handler_disconnect(chooser, handler);
    if (!chosen)
        return wxString();
    return typed.empty() ? dialog.GetPath() : typed;
}

void qxSetFolderChooserResponder(std::function<wxString(wxDirDialog&)> responder)
{
    g_folderResponder = std::move(responder);
}
