#pragma once

#include <QByteArray>
#include <QString>

// The lock of an operation that works on a file in steps (a compaction, a repair, a restore,
// "Novo"): a working file of its own beside it (marca "trava"), held with flock(2) for as long as
// the object lives. While it is held, the clean-up of any copy of the program removes none of that
// file's leftovers, and no other copy opens the file (TKVConnection refuses).
class TKVTrava
{
public:
    explicit TKVTrava(const QString& arquivo);
    ~TKVTrava();
    TKVTrava(const TKVTrava&) = delete;
    TKVTrava& operator=(const TKVTrava&) = delete;

    // Some run (this one or another) holds, or is taking, a lock on arquivo.
    static bool EmOperacao(const QString& arquivo);
    // Another run, not this process, holds or is taking a lock on arquivo.
    static bool EmOperacaoDeOutraCopia(const QString& arquivo);

private:
    static bool Procurar(const QString& arquivo, bool tambemEsta);

    QString FNome;
    int FFd = -1;
};

// What a file was at one moment: its identity, size, last change and its first 32 KB (a database's
// header page, whose transaction and attachment counters the engine moves at every attachment).
struct TKVEstadoArquivo
{
    static TKVEstadoArquivo Ler(const QString& arquivo);

    bool Existe = false;
    quint64 Dispositivo = 0;
    quint64 Inode = 0;
    qint64 Tamanho = 0;
    qint64 ModificadoNs = 0;
    QByteArray Inicio;

    bool operator==(const TKVEstadoArquivo&) const = default;
};

// An operation that replaces a database file in steps. The lock is taken at construction, before
// the program closes its own attachments, and held while the object lives (until the new file is in
// place). The operation begins only when no other copy maintains the file and no other program holds
// it (Impedimento); the state of the file is recorded after the first step (Registrar), and the new
// file replaces it only when it is still that state and nobody holds it (Substituir): the operation
// never puts its copy in place over changes it did not copy.
class TKVManutencao
{
public:
    explicit TKVManutencao(const QString& arquivo);

    const QString& Arquivo() const { return FArquivo; }

    // Why the operation cannot begin now, in Portuguese, or empty. Asked once the program has closed
    // its own attachments to the file.
    QString Impedimento() const;
    // The file as it is now becomes the state the replacement requires.
    void Registrar();
    // The file is still as Registrar saw it and no process holds it.
    bool Inalterado() const;
    // Puts novo (a complete file beside the database) in the file's place, the file kept under its
    // previous-copy name (TKVArquivoSeguro::Substituir). When the file changed since Registrar, or a
    // process holds it, nothing is replaced and EKVException(alterado) is thrown.
    void Substituir(const QString& novo, const QString& alterado);

    // "O banco de dados está em manutenção ... por outra cópia do programa."
    static QString MensagemEmManutencao();
    // "O arquivo está em uso por outro programa ou foi fechado para manutenção."
    static QString MensagemEmUso();

private:
    QString FArquivo;
    TKVTrava FTrava;
    TKVEstadoArquivo FEstado;
};
