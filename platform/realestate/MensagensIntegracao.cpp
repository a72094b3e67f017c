/*
 * Translates the financial posting's messages, kind by kind, into a process module's message list.
 */
#include "MensagensIntegracao.h"

TnTipoMensagem TipoMensagemModulo(TTipoMensagem tipo) {
    switch (tipo) {
    case TTipoMensagem::Erro: return ntMsgErro;
    case TTipoMensagem::Aviso: return ntMsgAviso;
    case TTipoMensagem::Informacao: return ntMsgInformacao;
    }
    // A value outside the enumeration is reported as an error.
    return ntMsgErro;
}

bool CopiarMensagens(const std::vector<TMensagem>& mensagens, TnListaMensagens& lista) {
    lista.Limpar();
    for (const auto& m : mensagens) lista.Msg(TipoMensagemModulo(m.Tipo), m.Mensagem);
    return !mensagens.empty();
}
