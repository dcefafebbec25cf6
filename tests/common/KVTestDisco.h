#pragma once

// Disks that fail as users' disks do, for the tests of full disks and read-only folders: a
// tiny tmpfs (needs the right to mount; tests skip without it) and a read-only view of a
// folder (a read-only bind mount).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "KV.IO.Seguro.h"

#include <cerrno>
#include <sys/mount.h>
#include <unistd.h>

namespace kvtest {

// A folder on a file system of kib kilobytes, unmounted (and its contents gone) when destroyed.
class TDiscoPequeno
{
public:
    explicit TDiscoPequeno(int kib)
    {
        if (!FBase.isValid())
            return;
        FPasta = QDir(FBase.path()).filePath(QStringLiteral("disco"));
        QDir().mkpath(FPasta);
        const QByteArray opcoes = "size=" + QByteArray::number(kib) + "k,mode=0777";
        FMontado = ::mount("tmpfs", QFile::encodeName(FPasta).constData(), "tmpfs", 0, opcoes.constData()) == 0;
    }
    ~TDiscoPequeno()
    {
        if (FMontado)
            ::umount2(QFile::encodeName(FPasta).constData(), MNT_DETACH);
    }
    TDiscoPequeno(const TDiscoPequeno&) = delete;
    TDiscoPequeno& operator=(const TDiscoPequeno&) = delete;

    bool Montado() const { return FMontado; }
    QString Pasta() const { return FPasta; }
    QString Arquivo(const QString& nome) const { return QDir(FPasta).filePath(nome); }

private:
    QTemporaryDir FBase;
    QString FPasta;
    bool FMontado = false;
};

// origem seen read-only under Pasta(): writes there fail with EROFS, for root as well.
class TPastaSomenteLeitura
{
public:
    explicit TPastaSomenteLeitura(const QString& origem)
    {
        if (!FBase.isValid())
            return;
        FPasta = QDir(FBase.path()).filePath(QStringLiteral("leitura"));
        QDir().mkpath(FPasta);
        const QByteArray alvo = QFile::encodeName(FPasta);
        if (::mount(QFile::encodeName(origem).constData(), alvo.constData(), nullptr, MS_BIND, nullptr) != 0)
            return;
        FMontado = true;
        FSomenteLeitura =
            ::mount(nullptr, alvo.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~TPastaSomenteLeitura()
    {
        if (FMontado)
            ::umount2(QFile::encodeName(FPasta).constData(), MNT_DETACH);
    }
    TPastaSomenteLeitura(const TPastaSomenteLeitura&) = delete;
    TPastaSomenteLeitura& operator=(const TPastaSomenteLeitura&) = delete;

    bool Montado() const { return FMontado && FSomenteLeitura; }
    QString Pasta() const { return FPasta; }
    QString Arquivo(const QString& nome) const { return QDir(FPasta).filePath(nome); }

private:
    QTemporaryDir FBase;
    QString FPasta;
    bool FMontado = false;
    bool FSomenteLeitura = false;
};

// The rename that puts a new file in place of an old one (TKVArquivoSeguro::Substituir) fails
// with EIO for as long as the guard lives: the step after the old file was kept.
struct TRenomeFalha
{
    TRenomeFalha()
    {
        TKVArquivoSeguro::SetRenomear([](const QByteArray&, const QByteArray&) {
            errno = EIO;
            return -1;
        });
    }
    ~TRenomeFalha() { TKVArquivoSeguro::SetRenomear(nullptr); }
    TRenomeFalha(const TRenomeFalha&) = delete;
    TRenomeFalha& operator=(const TRenomeFalha&) = delete;
};

} // namespace kvtest
