#pragma once

#include <QString>

#include "KV.System.Types.h"

// The application's small shared services: the working competence's first and last day, whether
// it was declared without movement, display masks of identifier columns, ages, municipality codes
// and the clearing of the rejected-line store. No state of its own; it reads the application
// variables "id_operadora" and "id_trimestre".
class TDOVRINLib
{
public:
    TDOVRINLib() = delete;

    // First day of the working competence ("id_trimestre", year then month). Throws EKVException
    // when the variable is missing or does not make a date.
    static TDate DataInicioCompetencia();
    static TDate DataFinalCompetencia();

    // The working operator declared the working competence without beneficiaries or without
    // updates ("S" in either column of its Operadora row). No row: false. Runs on the default
    // connection; throws EKVDatabaseError on a database failure.
    static bool MarcouSemMovimento();
    static QString GetMsgInexistenciaBeneficiario();

    // The display mask of an identifier column by its name (any case); empty when it has none.
    static QString MascaraCampo(const QString& fieldName);

    // Whole years from the birth date to today (or to hoje), counting 365.25 days a year and
    // truncating toward zero. Callers test for the empty date first.
    static int CalcularIdade(TDate data_nascimento);
    static int CalcularIdade(TDate data_nascimento, TDate hoje);

    // An IBGE municipality code cut to its first six digits (the seventh is a check digit).
    static int CorrigirMunicipio(int MunicipioID);

    // Empties the rejected-line store (Importa and its critiques) on the default connection.
    // Throws EKVDatabaseError on failure.
    static void LimparTabelaErros();
};
