/*
 * Holds the one registered engine factory and creates engines through it, turning a missing engine
 * into an exception.
 */
#include "GenericoValida.Interface.h"

#include "KV.System.Exceptions.h"

namespace {

// The static is built on first use, so registration works even from another file's static
// initialiser.
TGenericoValidaFactory::TFactory& factory()
{
    static TGenericoValidaFactory::TFactory f;
    return f;
}

} // namespace

void TGenericoValidaFactory::Registrar(TFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<IGenericoValida> TGenericoValidaFactory::Criar(const TParTrabalho& par)
{
    // An empty std::function tests false; calling it would throw std::bad_function_call instead.
    std::unique_ptr<IGenericoValida> engine = factory() ? factory()(par) : nullptr;
    if (!engine)
        throw EKVException(MensagemSemMotor());
    return engine;
}

QString TGenericoValidaFactory::MensagemSemMotor()
{
    return QStringLiteral("As regras de crítica da ANS não estão disponíveis (nenhum motor de validação foi registrado). "
                          "Nenhum registro pode ser validado.");
}
