#pragma once
// The message list and tree of a process module, and its progress display (models the
// desktop renders; tests read them).

#include "Observadores.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

enum TnTipoMensagem {
    ntMsgErro = 0,
    ntMsgAviso = 1,
    ntMsgIncosistencia = 2,
    ntMsgSQL = 3,
    ntMsgInformacao = 4,
    ntMsgConfirmacao = 5,
    ntMsgExclusao = 6,
    ntMsgRobo = 7,
    ntMsgRoboAlerta = 8
};

struct TnMensagem {
    TnTipoMensagem tipo;
    QString texto;
};

class TnListaMensagens {
public:
    void Msg(TnTipoMensagem tipo, const QString& texto);
    void Limpar() { itens_.clear(); }
    int Count() const { return int(itens_.size()); }
    const TnMensagem& operator[](int i) const { return itens_.at(size_t(i)); }
    const std::vector<TnMensagem>& Itens() const { return itens_; }
    int Contar(TnTipoMensagem tipo) const;
    std::function<void(const TnMensagem&)> OnAdicionar;

private:
    std::vector<TnMensagem> itens_;
};

struct TnNoMensagem {
    TnTipoMensagem tipo;
    QString texto;
    TnNoMensagem* pai = nullptr;
    std::vector<std::unique_ptr<TnNoMensagem>> filhos;
};

class TnArvoreMensagens {
public:
    // Adds a node under `pai` (null: top level) and answers it.
    TnNoMensagem* Adicionar(TnTipoMensagem tipo, const QString& texto, TnNoMensagem* pai = nullptr);
    void Limpar() { raizes_.clear(); }
    const std::vector<std::unique_ptr<TnNoMensagem>>& Raizes() const { return raizes_; }
    int Total() const;

private:
    std::vector<std::unique_ptr<TnNoMensagem>> raizes_;
};

// Progress: a count of steps with a caption; a total of 0 is the indeterminate mode.
class TnProgresso {
public:
    void ConfigurarProgressoTotal(int total, const QString& caption);
    void IncProgressoTotal();
    void SetProgressoVisivel(bool visivel);
    void SetCaption(const QString& caption);
    int Total() const { return total_; }
    int Posicao() const { return posicao_; }
    QString Caption() const { return caption_; }
    bool Visivel() const { return visivel_; }
    bool Indeterminado() const { return total_ == 0; }
    // Tells the displays bound to it (Ligar, several at once) of every change.
    TnObservadores<const TnProgresso&> OnMudar;

private:
    void avisar() {
        if (OnMudar) OnMudar(*this);
    }
    int total_ = 0;
    int posicao_ = 0;
    QString caption_;
    bool visivel_ = false;
};
