#pragma once

#include <QString>
#include <functional>

#include "Operadora.Base.Entity.h"

class TLWMain;
class Tdmdb;

// What a step of the open sequence has to tell the user: a Portuguese text, its box's title
// and, behind the box's details, the technical text (the engine's own words). Empty Texto:
// nothing to show.
struct TLWAviso
{
    QString Texto;
    QString Titulo;
    QString Detalhes;
    bool Vazio() const { return Texto.trimmed().isEmpty(); }
};

// The database-open sequence of the main window, without the window: it opens the file named
// by nome_banco_dados, brings it to the current schema, restores the working operator and
// competence and records the opened competence. The window asks it, shows its Aviso() and the
// dialogs, and fills its bars from what it returns. It never opens a window itself.
class TLWAberturaBanco
{
public:
    // shell: the family shell (INI file, connection); dataModule: the data module of the
    // script connection and the schema upgrade (may be null: no upgrade then).
    TLWAberturaBanco(TLWMain& shell, Tdmdb* dataModule);

    void SetDataModule(Tdmdb* dataModule) { FDataModule = dataModule; }

    // The last step's message; empty when it had nothing to say.
    const TLWAviso& Aviso() const { return FAviso; }

    // Opens nome_banco_dados: a ".dbdovrin" file is first moved to ".dovd" (and the INI file
    // told), then connected, checked to belong to this application, upgraded, the script
    // connection made and the lists' attachments begun (AquecerListas). On failure the database
    // is closed again and Aviso() says why.
    bool Conectar();
    // The skin stored in the options of the database opened last ("Office2010blue" when none).
    const QString& Tema() const { return FTema; }
    // Closes the script connection and the default connection.
    void Desconectar();
    bool Conectado() const;

    // Writes a database file at the path given (the template); false when it failed (the
    // writer has told the user why).
    using TCriarArquivo = std::function<bool(const QString& path)>;
    // A new database at destino. The template is written to a hidden file beside it and opened
    // (the whole of Conectar) with forced writes off; once closed, it is brought to the disk with
    // forced writes on (KVDBTemplate::FinishWorkingDatabase). Only then does it take destino's
    // place in one rename, the old
    // file kept under its previous-copy name (TKVArquivoSeguro::NomeAnterior). On failure
    // destino is as it was, the database that was open is open again, and Aviso() says why (a
    // read-only folder among the reasons). On success the new file is the open database and
    // the INI file names it. The lock of destino (TKVManutencao) is held from before the open
    // database is closed to the end: another copy of the program that has destino open makes it
    // refuse at once, and a destino that changes meanwhile is not replaced.
    bool CriarNovoBanco(const QString& destino, const TCriarArquivo& criar);

    // After a restore has put a new file in place of nome_banco_dados (the replaced one kept
    // at anterior): the new file is opened (the whole of Conectar). When it opens as this
    // application's database the result is true and the kept copy stays, a second safety.
    // Otherwise the kept copy goes back under its name and is opened again, and Aviso() says
    // why the restored file was refused and that the database was kept.
    bool ConcluirRestauracao(const QString& anterior);

    // The pair stored in the options row becomes the working one (id_operadora,
    // id_trimestre). Selecionar when there is no valid pair: Aviso() then holds the warning to
    // show before the selection dialog (no operator at all, or the stored pair is gone). Erro
    // when the database could not be read (Aviso() says why).
    enum class TRestauracao { Pronta, Selecionar, Erro };
    TRestauracao RestaurarCompetencia();
    // With a pair in force: the operator's row into operadora (and nome_operadora,
    // cnpj_operadora), the opened competence recorded for the totals, and the default backup
    // settings. False when the pair has no row (Aviso() says why).
    bool AtivarCompetencia(TOperadoraModel& operadora);
    // The working pair's row into operadora, and nome_operadora / cnpj_operadora; false when
    // there is none (or it could not be read).
    bool CarregarOperadora(TOperadoraModel& operadora);
    // The working pair (id_operadora, id_trimestre) has its row.
    bool CompetenciaExiste() const;

    // Makes in the background, on the database just opened, the attachments the list pages read
    // on (the register, the regulator's copy, the movements), their tables already read and the
    // names' collations made by the engine: the first list the user opens, and its first page
    // past the first, do not wait for them. Conectar does it.
    static void AquecerListas();

    // A ".dbdovrin" file (extension trimmed, any case) is moved to the same name with ".dovd".
    // Returns the name to open: the new one after a move; the old one when the extension is
    // another, or when the move failed (a file already at the new name is never replaced).
    static QString RenomearExtensaoLegada(const QString& fileName, bool* moved = nullptr);

    static QString MensagemSemOperadora();
    static QString MensagemCompetenciaNaoEncontrada(const QString& idOperadora, const QString& idTrimestre);
    static QString MensagemBancoNaoEncontrado(const QString& productName, const QString& fileName);

private:
    bool Reabrir(const QString& anterior, bool estavaAberto);
    void Falhou(const QString& texto, const QString& titulo, const QString& detalhes = QString());

    TLWMain& FShell;
    Tdmdb* FDataModule;
    TLWAviso FAviso;
    QString FTema;
};
