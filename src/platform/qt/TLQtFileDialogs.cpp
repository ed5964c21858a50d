/*
 * Shows Qt file dialogs for opening and saving, and hands back absolute paths as std::string.
 * Opening returns at once and reports later through the completion, while saving blocks in the
 * dialog's own event loop until the user answers. Both take their type filters from nameFilters.
 */
#include "platform/qt/TLQtFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "platform/qt/TLQtAlerts.h"

// Types "png" and "jpg" described as "Images" give "Images (*.png *.jpg)", followed by "* (*)"
// when other types are allowed. With no types the catch-all stands alone, so the list is never
// empty.
QStringList TLQtFileDialogs::nameFilters(const std::vector<std::string>& types, const std::string& description,
                                         bool allowsOther)
{
    QStringList patterns;
    for (const auto& type : types)
        patterns << QStringLiteral("*.") + QString::fromStdString(type);
    QStringList filters;
    if (!patterns.isEmpty())
        filters << QString::fromStdString(description).trimmed() + QStringLiteral(" (") + patterns.join(u' ')
                + QStringLiteral(")");
    if (allowsOther || patterns.isEmpty())
        filters << QStringLiteral("* (*)");
    return filters;
}

void TLQtFileDialogs::beginOpenPanel(TLWindowRef parent, const TLOpenPanelOptions& options, OpenCompletion completion)
{
    // On the heap because the dialog outlives this call; WA_DeleteOnClose frees it once it is
    // closed.
    auto* dialog = new QFileDialog(TLQtAlerts::widget(parent));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(options.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters(options.allowedFileTypes, options.fileTypesDescription,
                                       options.allowsOtherFileTypes));
    if (!options.prompt.empty())
        dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(options.prompt));
    // The lambda's captures are const, so the completion sits behind a shared pointer, where it
    // can still be moved out and cleared.
    auto shared = std::make_shared<OpenCompletion>(std::move(completion));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, shared](int result) {
        // Stays empty on cancel, which is how the completion learns that nothing was chosen.
        std::vector<std::string> paths;
        if (result == QDialog::Accepted) {
            for (const QString& file : dialog->selectedFiles())
                paths.push_back(QFileInfo(file).absoluteFilePath().toStdString());
        }
        if (*shared) {
            // Emptied before the call, so the completion runs at most once even if finished comes
            // again while it runs.
            auto run = std::move(*shared);
            *shared = nullptr;
            run(paths);
        }
    });
    dialog->show();
}

std::optional<std::string> TLQtFileDialogs::runSavePanel(TLWindowRef parent, const TLSavePanelOptions& options)
{
    QFileDialog dialog(TLQtAlerts::widget(parent));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters(options.allowedFileTypes, options.fileTypesDescription,
                                      options.allowsOtherFileTypes));
    // The first allowed type is added to a name typed without a suffix.
    if (!options.allowedFileTypes.empty())
        dialog.setDefaultSuffix(QString::fromStdString(options.allowedFileTypes.front()));
    if (!options.nameFieldValue.empty())
        dialog.selectFile(QString::fromStdString(options.nameFieldValue));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFileInfo(dialog.selectedFiles().front()).absoluteFilePath().toStdString();
}
