#pragma once

#include <QString>
#include <QStringList>

#include "Dominio.ParTrabalho.h"
#include "Operadora.Base.Entity.h"

// The rules of the new / edit operator-and-competence dialog apart from its widgets.
class TNovaCompetenciaRegras
{
public:
    TNovaCompetenciaRegras() = delete;

    // The period list of the dialog: 2011/05 to 2030/12, slashed.
    static QStringList Periodos();
    // The competence as the list shows it (a slash after the year when it has none).
    static QString PeriodoExibido(const QString& competencia);
    // A typed registration number: blanks and "-" removed, zero-filled to six digits; empty
    // stays empty.
    static QString NormalizarRegistroANS(const QString& texto);

    // The latest competence's row of an operator into model (name, CNPJ and the two marks);
    // false when the operator has no row.
    static bool CarregarUltimaCompetencia(const QString& idOperadora, TOperadoraModel& model);
    // The pair's row; false when there is none.
    static bool CarregarAtual(const TParTrabalho& par, TOperadoraModel& model);

    // The caption of the mark that newly became true, the atualização one when both did;
    // empty when none did (no question then).
    static QString MarcaCritica(const TOperadoraModel& antes, const TOperadoraModel& depois,
                                const QString& captionAtualizacao, const QString& captionBeneficiario);
    static QString PerguntaCritica(const QString& caption);

    // Stores the row: the movements of the pair (the one being edited) are deleted first when
    // asked, and both happen in one transaction (nothing is kept when either fails). Throws
    // EKVDatabaseError with the engine's text.
    static void Gravar(const TParTrabalho& par, const TOperadoraModel& model, bool inserindo, bool excluirMovimentos);
};
