#pragma once

#include <QString>

// The working operator and competence, as one value. The selection dialog keeps the chosen pair
// in the application variables "id_operadora" and "id_trimestre"; a window or a process reads
// them once, when it starts, and hands this value to the data access, process and query objects
// it makes, so that a run works on one pair from its first statement to its last. Both travel
// as text ("005711" is not the number 5711).
struct TParTrabalho
{
    QString Operadora;    // id_operadora
    QString Competencia;  // id_trimestre, "AAAAMM"

    // The pair the selection holds now. Throws EKVVariableNotFound before the variables exist.
    static TParTrabalho DaSelecao();

    bool operator==(const TParTrabalho&) const = default;
};
