#pragma once

#include <QString>
#include <optional>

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

// What an object working on a pair keeps: the pair it was given or, made without one, the
// selection's, read when a statement needs it (so that one made before a selection works on the
// selection made later, as the start-up does).
class TComParTrabalho
{
public:
    TParTrabalho Par() const { return FPar ? *FPar : TParTrabalho::DaSelecao(); }

protected:
    TComParTrabalho() = default;
    explicit TComParTrabalho(TParTrabalho par) : FPar(std::move(par)) {}

private:
    std::optional<TParTrabalho> FPar;
};
