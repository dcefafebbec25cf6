#pragma once

#include <QMetaType>
#include <QString>

// What the content panel shows for a navigation-tree entry; each entry carries its page in its
// item's data (kPapelPagina), so that a caption may change without changing the page.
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
Q_DECLARE_METATYPE(TMainPagina)

// The roles of a navigation-tree item's data: its page, and the movement kind ("1" to "5") of a
// movement entry.
inline constexpr int kPapelPagina = Qt::UserRole;
inline constexpr int kPapelTipoMovimento = Qt::UserRole + 1;

// The main window's rules that need no window: the page shown for a tree entry and the operator
// bar's texts. The database-open sequence is TLWAberturaBanco's.
class TMainRegras
{
public:
    TMainRegras() = delete;

    // The page shown for an entry of that page: a movement list gives way to the notice while
    // the competence is declared without movement.
    static TMainPagina PaginaMostrada(TMainPagina pagina, bool semMovimento);

    // The operator bar's texts from the stored values, masks filled with blanks.
    static QString FormatarRegistroANS(const QString& value);
    static QString FormatarCompetencia(const QString& value);
    static QString FormatarCNPJ(const QString& value);
};
