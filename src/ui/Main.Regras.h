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

// The main window's rules that need no window: texts of its messages, the page of a tree
// entry, the movement kind of an entry, the legacy-extension rename and the operator bar.
class TMainRegras
{
public:
    TMainRegras() = delete;

    // "1" to "5" for the five movement entries (upper-cased text); empty otherwise.
    static QString TipoMovimentoDoTexto(const QString& text);
    // The page of an entry; hasParent tells a page entry from a group.
    static TMainPagina PaginaDoNo(const QString& text, bool hasParent, bool semMovimento);

    static QString MensagemSemOperadora();
    static QString MensagemCompetenciaNaoEncontrada(const QString& idOperadora, const QString& idTrimestre);
    static QString MensagemBancoNaoEncontrado(const QString& productName, const QString& fileName);

    // A ".dbdovrin" file (extension trimmed, any case) is moved to the same name with ".dovd".
    // Returns the name to open: the new one after a move; the old one when the extension is
    // another, or when the move failed (a file already at the new name is never replaced).
    static QString RenomearExtensaoLegada(const QString& fileName, bool* moved = nullptr);

    // The operator bar's texts from the stored values, masks filled with blanks.
    static QString FormatarRegistroANS(const QString& value);
    static QString FormatarCompetencia(const QString& value);
    static QString FormatarCNPJ(const QString& value);
};
