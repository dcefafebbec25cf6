#pragma once

#include <QFileDevice>
#include <QList>
#include <QRegularExpression>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

// Replacing a file that holds the register (a database, a backup) so that its name always
// holds a whole file, the old one or the new one, whatever moment the program is killed or
// the power fails: the new file reaches the disk first, the old one is kept under a visible
// name (a hard link, or a copy where links are impossible), and one rename(2) puts the new
// one in place. One previous copy is kept per file; the next replacement replaces it.
//
// Names, for a file "<nome>" (its whole name, extension included) in its folder:
//   <base>.anterior.<ext>                        the kept previous copy (shown by "*.<ext>")
//   .<nome>.dovrin-<marca>-<pid>-<8 hex digits>  a working file of the program for it (hidden)
// A working name carries what it belongs to, the program's own marker and the process id of its
// maker: a clean-up removes only what it can prove a run that is gone made.
class TKVArquivoSeguro
{
public:
    TKVArquivoSeguro() = delete;

    static QString NomeAnterior(const QString& arquivo);
    // A free working name beside arquivo for marca ("novo", "gravando", ...).
    static QString NomeAoLado(const QString& arquivo, const QString& marca);
    // The process id in a working name (of now, or of the versions before: "-<pid>-<8 hex>");
    // 0 when none.
    static qint64 ProcessoDoNome(const QString& nome);
    // The working names of arquivo with one of marcas, nested ones included (the partial write of a
    // file being built); the maker's process id is captured as "pid".
    static QRegularExpression PadraoAoLado(const QString& arquivo, const QStringList& marcas);
    // The working names with marca of any file of a folder (the partial files of its outputs).
    static QRegularExpression PadraoDaMarca(const QString& marca);
    // The names the versions before gave arquivo's working files:
    // ".<base>-<marca>-<pid>-<8 hex>.<ext>" (and their partial writes).
    static QRegularExpression PadraoAntigo(const QString& arquivo, const QStringList& marcas);

    // Puts novo (a complete file in destino's folder) in destino's place. An existing destino
    // is first kept under NomeAnterior. Throws EKVFileError with the reason; destino is then
    // as it was (and novo where it was).
    static void Substituir(const QString& novo, const QString& destino);
    // Keeps arquivo's content under NomeAnterior, replacing the previous kept copy in one
    // step. Throws EKVFileError with the reason.
    static void GuardarAnterior(const QString& arquivo);
    // Brings copia's content back under arquivo, which must not exist; copia stays (a copy,
    // not a link: the database opened there must not change its kept copy). Throws
    // EKVFileError with the reason; arquivo is then still missing.
    static void Restabelecer(const QString& copia, const QString& arquivo);
    // Copies origem to a new file destino (which must not exist) with origem's mode, on disk
    // when it returns. Throws EKVFileError with the reason, removing the partial copy.
    static void CopiarNovo(const QString& origem, const QString& destino);

    // The file's data and the folder's entry reach the disk (fsync); false when they could
    // not (errno set).
    static bool Sincronizar(const QString& arquivo);
    static bool SincronizarPasta(const QString& arquivo);

    // The mode of the files that carry the register's personal data (backups, exports,
    // reports): the read and write bits of referencia (by default the open database,
    // nome_banco_dados), never fewer than the owner's; owner-only when there is none.
    static QFileDevice::Permissions PermissoesPrivadas(const QString& referencia = QString());
    static bool Proteger(const QString& arquivo, const QString& referencia = QString());

    // Some process holds the file open, or the database engine's lock.
    static bool EmUso(const QString& arquivo);

    // A kind of leftover: its whole name, and, for a name that carries no process id (one the
    // versions before made), the proof in its content that it is the program's.
    struct TSobra
    {
        TSobra(QRegularExpression nome, std::function<bool(const QString& caminho)> prova = {})
            : Nome(std::move(nome)), Prova(std::move(prova))
        {
        }
        QRegularExpression Nome;
        std::function<bool(const QString& caminho)> Prova;
    };
    // Removes the files of pasta whose names match one of sobras entirely and whose maker is gone:
    // the process of the name's "pid" no longer runs, or, for a name without one, its Prova holds;
    // never a file in use, never a kept copy (NomeAnterior). Returns the names removed.
    static QStringList RemoverSobras(const QString& pasta, const QList<TSobra>& sobras);

    // Removes the partial files that runs now gone left in an output folder, and remembers the
    // folder (the last few) for the clean-up of the next start.
    static QStringList RemoverParciais(const QString& pasta);
    // The output folders remembered by RemoverParciais, newest first.
    static QStringList PastasDeSaida();

    // The user's own temporary folder of the program (the reports' pages, mail attachments, the
    // engine tools' logs): "<temp>/dovrin-<uid>", created with mode 0700. An existing entry of that
    // name that is not a folder of this user (a link, another user's folder) is refused, never
    // followed. Throws EKVFileError.
    static QString PastaPrivada();

    // For tests: the rename that puts the new file in place (0, or -1 with errno set).
    using TRenomear = std::function<int(const QByteArray& de, const QByteArray& para)>;
    static void SetRenomear(TRenomear renomear);
};

// The lock of an operation that works on a file in steps (a compaction, a repair, a restore,
// "Novo"): a working file of its own beside it (marca "trava"), held with flock(2) for as long as
// the object lives. While it is held, the clean-up of any copy of the program removes none of that
// file's leftovers.
class TKVTrava
{
public:
    explicit TKVTrava(const QString& arquivo);
    ~TKVTrava();
    TKVTrava(const TKVTrava&) = delete;
    TKVTrava& operator=(const TKVTrava&) = delete;

    // Some run (this one or another) holds, or is taking, a lock on arquivo.
    static bool EmOperacao(const QString& arquivo);

private:
    QString FNome;
    int FFd = -1;
};

// A file that keeps the reason of the first write that failed. Qt loses it on a short write
// (a full disk partway through a block reports "Unknown error"), and a file device that missed
// a short write would go on as if all were written.
class TKVArquivoGravacao : public QFile
{
public:
    explicit TKVArquivoGravacao(const QString& nome);

    // Writes everything, or returns false with Motivo() set.
    bool Gravar(const char* dados, qint64 tamanho);
    bool Gravar(const QByteArray& dados) { return Gravar(dados.constData(), dados.size()); }
    // flush() that keeps the reason when it fails.
    bool Descarregar();
    bool Falhou() const { return FFalhou; }
    // Why the file could not be written, in Portuguese ("Não há espaço suficiente no disco").
    QString Motivo() const;

protected:
    qint64 writeData(const char* data, qint64 len) override;
    void Registrar(int codigo);

private:
    int FCodigo = 0;
    QString FMotivo;
    bool FFalhou = false;
};

// The way the register's files are written (backups, exports, SIB files, the database
// template): into a hidden file beside the final name (NomeAoLado, marca "gravando"), with the
// mode of personal data, after the partial files of killed runs in that folder are removed;
// Concluir() flushes it, syncs it to the disk and renames it over the final name in one step, so
// that a failed or killed write leaves an existing file as it was. Unlike QSaveFile it keeps the
// reason of a failed write (QSaveFile reports "Unknown error" after a failed commit) and never
// puts in place a file cut short by a full disk.
class TKVSaveFile : public TKVArquivoGravacao
{
public:
    explicit TKVSaveFile(const QString& nomeFinal);
    ~TKVSaveFile() override;
    TKVSaveFile(const TKVSaveFile&) = delete;
    TKVSaveFile& operator=(const TKVSaveFile&) = delete;

    const QString& NomeFinal() const { return FFinal; }
    // Creates the hidden file with modo; false with Motivo() set.
    bool Abrir(QFileDevice::Permissions modo = TKVArquivoSeguro::PermissoesPrivadas());
    // Flushes, syncs and renames over the final name; false with Motivo() set (the final
    // name untouched, the hidden file removed).
    bool Concluir();
    // Drops what was written; the final name is untouched.
    void Descartar();

private:
    QString FFinal;
    bool FAberto = false;
};
