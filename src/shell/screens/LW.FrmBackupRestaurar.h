#pragma once

#include "LW.FrmBackupAssistente.h"

#include <functional>

// The restore wizard: page 1 takes the backup file, page 2 expands it over the open database
// on a worker thread (TKVBackup: the database is replaced only by a complete and checked
// file, and kept under its previous-copy name). FConfirmar, when set, opens the restored
// database: true accepts it (the kept copy stays, the database's previous copy); false with
// its reason puts the old database back, and the wizard stays with that reason shown.
// Without it the kept copy's name is left for the caller (FArquivoAnterior).
class TLWFrmBackupRestaurar : public TLWFrmBackupAssistente
{
    Q_OBJECT
public:
    using TConfirmar = std::function<bool(const QString& anterior, QString& motivo)>;

    explicit TLWFrmBackupRestaurar(QWidget* parent = nullptr, const QString& appKey = QString());

    TConfirmar FConfirmar;
    QString FNomeBackup;
    QString FNomeBancoDados;
    QString FArquivoAnterior;

    QLineEdit* edtRestore() const { return edtArquivo(); }

protected:
    bool ValidarPagina(int index) override;
    void Concluir() override;
    void Procurar() override;
};
