#pragma once
// The message panel of a process: the message list (one line per message) or the message
// tree (nodes under their parents), each line with its kind's caption, icon and colour.
#include "Mensagens.h"

#include <QTreeWidget>

class TnPainelMensagens : public QTreeWidget {
    Q_OBJECT
public:
    explicit TnPainelMensagens(QWidget* parent = nullptr);
    void Mostrar(const TnListaMensagens& lista);
    void Mostrar(const TnArvoreMensagens& arvore);
    void Limpar() { clear(); }
    // "Erro", "Aviso", "Inconsistência", "SQL", "Informação", "Confirmação", "Exclusão", "Robô", "Alerta do robô".
    static QString NomeTipo(TnTipoMensagem tipo);
    static QColor CorTipo(TnTipoMensagem tipo);

private:
    QTreeWidgetItem* item(TnTipoMensagem tipo, const QString& texto);
    void acrescentar(QTreeWidgetItem* pai, const TnNoMensagem& no);
};
