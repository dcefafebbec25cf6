#pragma once

#include <QString>
#include <optional>

#include "Dominio.ParTrabalho.h"

class QWidget;

// What the movement list asks of the entry form of a movement, and what the form answers.
struct TPedidoMovimento
{
    TParTrabalho Par;       // the movement's operator and competence
    int MovimentoID = 0;    // 0: a new movement
    QString TipoMovimento;  // "1" to "5"
};

struct TResultadoMovimento
{
    int MovimentoID = 0;    // the saved movement
    bool Proximo = false;   // saved by "Próximo": the list goes on with its next row
};

// The entry form of the request's kind (inclusion and rectification, contractual change,
// cancellation, reactivation), modally; nothing when the user gave up or the movement could
// not be read (the failure is shown).
std::optional<TResultadoMovimento> KVEditarMovimento(QWidget* dono, const TPedidoMovimento& pedido);
