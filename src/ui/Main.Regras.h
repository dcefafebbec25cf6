#pragma once

#include <QString>

// What the content panel shows for a navigation-tree entry.
enum class TMainPagina {
    Inicial,           // "Página Inicial" and the group entries
    Operadora,         // "Operadora e Competência"
    BeneficiariosOPS,  // "Beneficiários na OPS"
    BeneficiariosANS,  // "Beneficiários na ANS"
    Planos,
    Movimento,         // one of the five movement kinds
    AvisoSemMovimento, // a movement kind while the competence is declared without movement
    ArquivoResultado,
    Normativa55,
};

// The main window's rules that need no window: the page of a tree entry, the movement kind of
// an entry and the operator bar's texts. The database-open sequence is TLWAberturaBanco's.
class TMainRegras
{
public:
    TMainRegras() = delete;

    // "1" to "5" for the five movement entries (upper-cased text); empty otherwise.
    static QString TipoMovimentoDoTexto(const QString& text);
    // The page of an entry; hasParent tells a page entry from a group.
    static TMainPagina PaginaDoNo(const QString& text, bool hasParent, bool semMovimento);

    // The operator bar's texts from the stored values, masks filled with blanks.
    static QString FormatarRegistroANS(const QString& value);
    static QString FormatarCompetencia(const QString& value);
    static QString FormatarCNPJ(const QString& value);
};
