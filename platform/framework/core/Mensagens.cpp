#include "Mensagens.h"

void TnListaMensagens::Msg(TnTipoMensagem tipo, const QString& texto) {
    itens_.push_back({tipo, texto});
    if (OnAdicionar) OnAdicionar(itens_.back());
}

int TnListaMensagens::Contar(TnTipoMensagem tipo) const {
    int n = 0;
    for (const auto& m : itens_) n += m.tipo == tipo;
    return n;
}

TnNoMensagem* TnArvoreMensagens::Adicionar(TnTipoMensagem tipo, const QString& texto, TnNoMensagem* pai) {
    auto no = std::make_unique<TnNoMensagem>();
    no->tipo = tipo;
    no->texto = texto;
    no->pai = pai;
    auto& destino = pai ? pai->filhos : raizes_;
    destino.push_back(std::move(no));
    return destino.back().get();
}

namespace {
int contar(const std::vector<std::unique_ptr<TnNoMensagem>>& v) {
    int n = 0;
    for (const auto& no : v) n += 1 + contar(no->filhos);
    return n;
}
}  // namespace
int TnArvoreMensagens::Total() const { return contar(raizes_); }

void TnProgresso::ConfigurarProgressoTotal(int total, const QString& caption) {
    total_ = total < 0 ? 0 : total;
    posicao_ = 0;
    caption_ = caption;
    avisar();
}
void TnProgresso::IncProgressoTotal() {
    if (total_ > 0 && posicao_ < total_) ++posicao_;
    avisar();
}
void TnProgresso::SetProgressoVisivel(bool visivel) {
    visivel_ = visivel;
    avisar();
}
void TnProgresso::SetCaption(const QString& caption) {
    caption_ = caption;
    avisar();
}
