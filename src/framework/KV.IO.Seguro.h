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
//   .<nome>.dovrin-<marca>-<máquina>-<pid>-<8 hex digits>  a working file of the program for it
//                                                          (hidden)
// A working name carries what it belongs to, the program's own marker, the host and the process id
// of its maker: a clean-up removes only what it can prove a run that is gone made. A process id
// means something on its own host only: a file another host made in a shared folder stays.
class TKVArquivoSeguro
{
public:
    TKVArquivoSeguro() = delete;

    static QString NomeAnterior(const QString& arquivo);
    // A free working name beside arquivo for marca ("novo", "gravando", ...).
    static QString NomeAoLado(const QString& arquivo, const QString& marca);
    // This host as working names carry it: its name in lower case, each character other than a
    // letter, a digit or '-' as '_' (never a '.', which would split the name), at most 63.
    static QString Maquina();
    // The pattern of the host part of a working name.
    static QString PadraoMaquina();
    // The working names of arquivo with one of marcas, nested ones included (the partial write of a
    // file being built); the maker's host and process id are captured as "host" and "pid".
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
    // Somebody holds a flock(2) on the file (the engine on an attached database, a run on its lock).
    static bool Travado(const QString& arquivo);
    // The process of that id runs on this host (this one included).
    static bool ProcessoVivo(qint64 pid);

    // A kind of leftover: its whole name, and, for a name the versions before made (no host), the
    // proof in its content that it holds nothing of the user's (and, without a process id, that it is
    // the program's and belongs to the file it is named after). A working folder (Pasta) goes with
    // what it holds.
    struct TSobra
    {
        TSobra(QRegularExpression nome, std::function<bool(const QString& caminho)> prova = {})
            : Nome(std::move(nome)), Prova(std::move(prova))
        {
        }
        static TSobra DePasta(QRegularExpression nome)
        {
            TSobra sobra(std::move(nome));
            sobra.Pasta = true;
            return sobra;
        }
        QRegularExpression Nome;
        std::function<bool(const QString& caminho)> Prova;
        bool Pasta = false;
    };
    // Removes the files of pasta whose names match one of sobras entirely and whose maker is gone:
    // the name's "host" is this one and the process of its "pid" no longer runs; for a name with a
    // "pid" and no host, that process no longer runs and its Prova (when given) holds; for a name
    // without a process id, its Prova holds and no running process names the file in its command
    // line. Never a file in use, never a kept copy (NomeAnterior). Evaluates every proof before it
    // removes anything (a proof may look at another leftover). Returns the names removed.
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
    // A new working folder of this run in the private folder ("<privada>/.<marca>.dovrin-<marca>-
    // <máquina>-<pid>-<hex>", mode 0700), for files that must keep a name of their own (a mail's
    // attachment); SobraDaPastaPrivada(marca) finds those of dead runs. Throws EKVFileError.
    static QString PastaDeTrabalho(const QString& marca);
    static TSobra SobraDaPastaPrivada(const QString& marca);
    // The marca of the working folders of mail attachments.
    static constexpr const char* kAnexo = "anexo";

    // For tests: the rename that puts the new file in place (0, or -1 with errno set).
    using TRenomear = std::function<int(const QByteArray& de, const QByteArray& para)>;
    static void SetRenomear(TRenomear renomear);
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
    void Registrar(int codigo, const QString& motivo);

private:
    int FCodigo = 0;
    QString FMotivo;
    bool FFalhou = false;
};

// The way the program writes its files (backups, exports, SIB files, the database template, the
// configuration file, downloads): into a hidden file beside the final name (NomeAoLado, marca
// "gravando"), with the mode of personal data unless told otherwise, after the partial files of
// killed runs in that folder are removed; Concluir() flushes it, syncs it to the disk and renames it
// over the final name in one step, so that a failed or killed write leaves an existing file as it
// was. A final name that is a read-only file is refused and left as it is. Unlike QSaveFile it
// keeps the reason of a failed write (QSaveFile reports "Unknown error" after a failed commit), never
// puts in place a file cut short by a full disk, and a killed run's partial file carries the
// program's marker and its maker, so that the clean-up finds it.
class TKVSaveFile : public TKVArquivoGravacao
{
public:
    // lembrarPasta: the folder joins the output folders the next start clears (PastasDeSaida); not
    // for the program's own files.
    explicit TKVSaveFile(const QString& nomeFinal, bool lembrarPasta = true);
    ~TKVSaveFile() override;
    TKVSaveFile(const TKVSaveFile&) = delete;
    TKVSaveFile& operator=(const TKVSaveFile&) = delete;

    const QString& NomeFinal() const { return FFinal; }
    // Creates the hidden file with modo; false with Motivo() set (a read-only final name says so:
    // "O arquivo \"...\" é somente leitura.").
    bool Abrir(QFileDevice::Permissions modo = TKVArquivoSeguro::PermissoesPrivadas());
    // The mode a replaced file had, or the umask's for a new one (the files that hold no personal
    // data: the configuration, downloads).
    static QFileDevice::Permissions ModoDoArquivo(const QString& nomeFinal);
    // Flushes, syncs and renames over the final name; false with Motivo() set (the final
    // name untouched, the hidden file removed).
    bool Concluir();
    // Drops what was written; the final name is untouched.
    void Descartar();

protected:
    qint64 writeData(const char* data, qint64 len) override;

private:
    QString FFinal;
    bool FAberto = false;
    bool FLembrar = true;
    // Where the disk's writing of what was written has been started (Concluir's sync then waits
    // for the rest only).
    qint64 FEnviado = 0;
    qint64 FEscrito = 0;
};
