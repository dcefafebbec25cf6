#pragma once

#include <QString>

#include "KV.Consulta.h"

class TKVMemTable;

// The read side of the rejected-line store (Importa and ImportaErro, written by TImportaErro):
// what the rejected-line list shows, of the one run the store shows (views ImportaAtual and
// ImportaCritica). Writes nothing; database failures throw EKVDatabaseError.
class TImportaErroLeitura
{
public:
    TImportaErroLeitura() = delete;

    struct TTotais
    {
        int Linhas = 0;
        int Erros = 0;
        int Avisos = 0;
    };

    // The rejected lines by line number, read a part at a time: IMPORTAID, LINHA,
    // ID_TIPO_MOVIMENTO, Procedimento (the kind's name), ID_BENEFICIARIO, CCO, NOME, CPF. The
    // line's text is left out: ConteudoOriginal reads it for one line.
    static TKVConsulta ConsultaLinhas();
    static QString ConteudoOriginal(int ImportaID);
    // Replaces the rows of the target (columns TipoAlerta, ErroID, DescricaoErro, added when
    // missing) with the line's critiques: a free-text critique ("0000") or a code missing from
    // the catalogue shows its content alone, a catalogued one its message, a line break, the
    // field, ": " and the content. An alert "Erro" (trimmed, any case) counts as an error, any
    // other as a warning.
    static void CarregarCriticas(int ImportaID, TKVMemTable& target, int& erros, int& avisos);
    // The lines and the critiques of each kind.
    static TTotais Totais();
};
