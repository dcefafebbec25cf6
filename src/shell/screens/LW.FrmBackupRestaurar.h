#pragma once

#include "LW.FrmAssistente.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

// The restore wizard: page 1 takes the backup file, page 2 expands it over the open database
// on a worker thread (TKVBackup: the database is replaced only by a complete and checked
// file, and kept aside until the restored one is accepted). FConfirmar, when set, opens the
// restored database: true accepts it (the kept copy goes); false with its reason puts the
// old database back, and the wizard stays with that reason shown. Without it the kept copy
// is left in place for the caller (FArquivoAnterior).
class TLWFrmBackupRestaurar : public TLWFrmAssistente
{
    Q_OBJECT
public:
    using TConfirmar = std::function<bool(const QString& anterior, QString& motivo)>;

    explicit TLWFrmBackupRestaurar(QWidget* parent = nullptr, const QString& appKey = QString());

    QString FAppKey;
    TConfirmar FConfirmar;
    QString FNomeBackup;
    QString FNomeBancoDados;
    QString FArquivoAnterior;

    QLineEdit* edtRestore() const { return FedtRestore; }
    QToolButton* btnProcurar() const { return FbtnProcurar; }
    QProgressBar* cxProgressBar() const { return FProgresso; }

protected:
    bool ValidarPagina(int index) override;
    void Concluir() override;

private:
    void Procurar();

    QLineEdit* FedtRestore;
    QToolButton* FbtnProcurar;
    QLabel* FlblConcluir;
    QProgressBar* FProgresso;
};
