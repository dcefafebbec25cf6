#pragma once

#include <QString>

#include "Dominio.ParTrabalho.h"
#include "KV.Consulta.h"
#include "KV.TabelaModel.h"

class TKVQuery;
class TKVMemTable;

// The read side of the movement critiques (table MovimentoErro, written by the latest movement
// validation) for the critique list and its reports. Every query is limited to the pair's
// operator and competence (Par(), bound as text). A movement is listed when it has critique
// rows, warnings only included. Writes nothing.
class TErroMovimento : public TComParTrabalho
{
public:
    explicit TErroMovimento(TParTrabalho par) : TComParTrabalho(std::move(par)) {}

    // Counters of CarregarErrosPorMovimento (they add up over calls).
    int QtdErro = 0;
    int QtdAviso = 0;
    // Rows of the last CarregarMovimentoComErro.
    int MovimentoComErro = 0;

    // Each resets the query given, sets its statement and opens it. Throws EKVDatabaseError.
    // The movements with critiques, once each, ordered by kind and name; -1 for all of them.
    void CarregarMovimentoErro(TKVQuery& qry, int MovimentoID = -1);
    // The distinct critique codes with their message and alert type.
    void CarregarTodosErros(TKVQuery& qry);
    // The same rows copied out (one per code and alert type: a few hundred at most).
    TKVLinhas LerTodosErros();
    // The movements with a critique of that code, ordered by kind and name.
    void CarregarMovimentoComErro(TKVQuery& qry, const QString& ErroID);

    // The same lists as statements with bound values, read a part at a time by their keys (the
    // critique lists of a whole competence may hold a million rows). Fields MovimentoID, cco, nome,
    // cpf, id_beneficiario, id_tipo_movimento and Procedimento (the kind's name); ordered by kind,
    // name and a unique key.
    TKVConsulta ConsultaMovimentoErro(int MovimentoID = -1) const;
    TKVConsulta ConsultaMovimentoComErro(const QString& ErroID) const;
    // The kind's name of an id_tipo_movimento ("1" "Inclusão" ... "5" "Reativação"), as a SQL
    // expression over the column given.
    static QString ExpressaoProcedimento(const QString& coluna);
    // For the critique reports these set the statement and its values without opening it (the
    // report's source does): one row per critique, of every movement of the working pair,
    // ordered by kind, name, movement and code; and one row per (code, movement), ordered by
    // code, kind, name and movement.
    void CarregarCriticasPorMovimento(TKVQuery& qry);
    void CarregarMovimentosPorErro(TKVQuery& qry);

    // Appends one row per critique of the movement: ErroID, TipoAlerta and DescricaoCampo (the
    // message, a line break, the field, ": " and the content; a code missing from the catalogue
    // shows its content alone). The columns are added to a target that has none.
    void CarregarErrosPorMovimento(int MovimentoID, TKVMemTable& target);

    // Distinct codes of warnings and of errors in the working competence.
    void GetQtdErroEAvisoErroMovimento(int& QtdAviso, int& QtdErro);
};
