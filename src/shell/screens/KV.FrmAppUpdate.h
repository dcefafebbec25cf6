#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <memory>

#include "LW.Aplicativo.h"

class TKVTarefa;
class QPushButton;

// The small non-modal notice that a newer version is published: both versions and a button
// that opens the download page in the browser. Nothing is downloaded or run.
class TKVFrmAppUpdateAviso : public QDialog
{
    Q_OBJECT
public:
    TKVFrmAppUpdateAviso(const QString& caption, const QString& novaVersao, const QString& versaoAtual,
                         const QString& downloadPage, QWidget* parent = nullptr);

    QPushButton* btnContinuar() const { return FbtnContinuar; }
    QPushButton* btnSair() const { return FbtnSair; }

private:
    QPushButton* FbtnContinuar;
    QPushButton* FbtnSair;
};

// The update check, in the background: the published version is asked for on a worker, so
// the window that starts it is never held up; a newer one shows the notice. Every failure
// (no network, server away, unreadable answer) is silent. Destroying the check cancels a
// pending query and waits for its worker.
class TKVFrmAppUpdate : public QObject
{
    Q_OBJECT
public:
    explicit TKVFrmAppUpdate(QWidget* owner = nullptr);
    ~TKVFrmAppUpdate() override;

    // Starts the check and returns at once; nothing happens unless AutoUpdate is on and the
    // machine is online.
    void Execute();
    bool Running() const;
    // The notice shown by the last check, or null.
    TKVFrmAppUpdateAviso* Aviso() const { return FAviso; }

    // What the check sends; set from the program's identity in the constructor.
    QString FIdAplicativo;
    QString FTipoVersao;
    QString FVersaoAtual;
    // A certificate file to trust for the query (a company CA, tests).
    QString FCAFile;

signals:
    // The query ended; due tells whether the notice was shown.
    void Concluida(bool due);

private:
    void Concluir(bool due, const QString& ultima);

    QPointer<QWidget> FOwner;
    QPointer<TKVTarefa> FTask;
    QString FUltimaVersao;
    QPointer<TKVFrmAppUpdateAviso> FAviso;
};
