#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"

#include <optional>

class QAbstractItemView;
class QWidget;

// The windows of the validation and SIB-file layer, registered by class name once at start-up;
// those working on a pair take the one par gives when they are made.
class TSIBTelas
{
public:
    TSIBTelas() = delete;
    static void Registrar(const TParEmVigor& par);
};

// The beneficiary record editor asked for by a critique list: one beneficiary of either register.
struct TPedidoEdicaoBeneficiario
{
    TParTrabalho Par;
    int BeneficiarioID = 0;   // 0: a new record
    TOrigemBeneficiario Origem = obOPS;
};

struct TResultadoEdicaoBeneficiario
{
    int BeneficiarioID = 0;   // the saved record
};

// The editor lives with the main window's part of the program; the critique lists reach it
// through this interface, installed at start-up (TKVClassRegistry::Instalar).
class IEdicaoBeneficiario
{
public:
    virtual ~IEdicaoBeneficiario() = default;
    // The editor, modally; nothing when the user gave up without saving.
    virtual std::optional<TResultadoEdicaoBeneficiario> Editar(QWidget* dono, const TPedidoEdicaoBeneficiario& pedido) = 0;
};

// The locate dialog of the beneficiary lists, over a grid whose model can search its rows;
// installed at start-up like the editor.
class ILocalizacaoBeneficiario
{
public:
    virtual ~ILocalizacaoBeneficiario() = default;
    // True when the user found a row: the grid then stands on it.
    virtual bool Localizar(QWidget* dono, QAbstractItemView* grade) = 0;
};
