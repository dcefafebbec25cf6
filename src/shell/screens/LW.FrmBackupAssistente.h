#pragma once

#include "LW.FrmAssistente.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

// What the backup and restore wizards share: page 1 takes a file's full name (an edit with
// a browse button), page 2 says "Clique em concluir" and shows the marquee while the file
// work runs on the worker with the database closed.
class TLWFrmBackupAssistente : public TLWFrmAssistente
{
    Q_OBJECT
public:
    struct TTextos
    {
        QString Caption;
        QString Imagem;
        QString Titulo;
        QString Descricao;
        QString Rotulo;
        QString NomeEdit;
        QString DescricaoConcluir;
    };

    // operadora: whose backup settings the wizard reads and records.
    TLWFrmBackupAssistente(QWidget* parent, const QString& appKey, const QString& operadora, const TTextos& textos);

    QString FAppKey;
    QString FOperadora;

    QLineEdit* edtArquivo() const { return FedtArquivo; }
    QToolButton* btnProcurar() const { return FbtnProcurar; }
    QLabel* lblConcluir() const { return FlblConcluir; }
    QProgressBar* cxProgressBar() const { return FProgresso; }

protected:
    // The browse button.
    virtual void Procurar() = 0;
    // Closes every attachment to the database, then runs trabalho as a job with the marquee
    // shown. trabalho returns false after a cancel (the end is then Cancelada, with no Erro); its
    // exceptions become the end's Erro.
    TKVTarefa::TFim ExecutarArquivo(std::function<bool(const std::atomic_bool&)> trabalho);

private:
    QLineEdit* FedtArquivo;
    QToolButton* FbtnProcurar;
    QLabel* FlblConcluir;
    QLabel* FlblAguarde;
    QProgressBar* FProgresso;
};
