#pragma once

#include "Dominio.ParTrabalho.h"

// The marker row of table ENVIO (SEQUENCIAL 99999) of the working operator and competence.
class TModelDAO : public TComParTrabalho
{
public:
    explicit TModelDAO(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    // Adds the marker when missing and puts the competence id, followed by a blank, in front of
    // its CONTEUDO_XML once (opening the same competence again changes nothing).
    void RecalcularTotaisCorrecao();
};
