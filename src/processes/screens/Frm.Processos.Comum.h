#pragma once

#include <QString>
#include <functional>

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.Data.Field.h"
#include "SIB.Types.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

// What the import, export and return windows share.
namespace KVTelaProcesso {

// A caption above a line edit with a browse button at its right, appended to the layout. The
// edit is named nome and the button nome + "Botao"; a click on it runs escolher.
QLineEdit* CampoArquivo(QVBoxLayout* layout, const QString& rotulo, const QString& nome,
                        const std::function<void()>& escolher);
// A link that opens the layout's page of the program's site (its address by id).
QLabel* LinkLayout(QWidget* parent, const QString& texto, int url, const QString& nome);
// The layout of a wizard page's client area, with the pages' margins.
QVBoxLayout* LayoutPagina(QWidget* pagina);
// A list column: field, header, width in characters, mask and type.
TKVField Coluna(const char* nome, const char* titulo, int largura, const QString& mascara = {},
                TKVFieldType tipo = TKVFieldType::ftString);
// The folder a file dialog starts in: the path's own folder when it exists, else the home folder.
QString PastaInicial(const QString& caminho);
// The save dialog over the edit's name (its folder, else the default export folder): the name
// chosen goes into the edit, completed by completar when given.
void EscolherParaSalvar(QLineEdit* edit, const QString& filtro, const std::function<QString(const QString&)>& completar = {});
// The folder of an export's file (a relative name taken from the default export folder), for
// the check that it exists.
QString PastaDoArquivo(const QString& nome);
// The rejected lines of the pair's last import, in their list window (modal).
void MostrarRejeitados(QWidget* owner, const TParTrabalho& par, TEntidade entidade, TTipoImportacao tipo);

} // namespace KVTelaProcesso
