#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <utility>

// The working operator and competence, as one value. The selection dialog keeps the chosen pair
// in the application variables "id_operadora" and "id_trimestre"; only the selection dialog, the
// main window and the start-up read them. Every other window is handed the pair by whoever opens
// it and hands it on to the data access, process and report objects it makes, so that a run works
// on one pair from its first statement to its last. Both travel as text ("005711" is not the
// number 5711).
//
// There is no empty pair: a window, request or object that has none yet holds a
// std::optional<TParTrabalho> and says what it does without one.
struct TParTrabalho
{
    TParTrabalho(QString operadora, QString competencia)
        : Operadora(std::move(operadora)), Competencia(std::move(competencia))
    {
    }

    QString Operadora;    // id_operadora
    QString Competencia;  // id_trimestre, "AAAAMM"

    // The pair the selection holds now. Throws EKVVariableNotFound before the variables exist.
    static TParTrabalho DaSelecao();

    // The pair among the parameters of a request of the framework, which does not know this
    // type (a print request): the entries "Operadora" and "Competencia".
    void GravarEm(QVariantMap& parametros) const;
    // Throws EKVException when the parameters do not carry a pair.
    static TParTrabalho De(const QVariantMap& parametros);

    bool operator==(const TParTrabalho&) const = default;
};

// Where a window made by its class name (the window registry, which knows only the owner) takes
// its pair from: the pair in force at that moment; it throws when none is.
using TParEmVigor = std::function<TParTrabalho()>;

// What an object working on a pair keeps: the pair it was made with, for its whole life.
class TComParTrabalho
{
public:
    const TParTrabalho& Par() const { return FPar; }

protected:
    explicit TComParTrabalho(TParTrabalho par) : FPar(std::move(par)) {}

private:
    TParTrabalho FPar;
};
