#include "interacao/ConfirmaSobrescrita.h"

#include "foundation/ArquivosUtil.h"
#include "foundation/DataHoraTexto.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "foundation/Utilitarios.h"
#include "platform/CodigosErro.h"

WideString TextoDataHoraDoFileTime(plataforma::FileTime ft) {
    // A mesma forma das datas do backup: minutos cortados, nunca arredondados.
    return TextoDataHoraCurta(DataHoraLocalDeFileTime(ft), W("<inválida>"));
}

bool ConfirmaSobrescrita(TInteracao& porta, const WideString& destino, const WideString& nomeNovo,
                         const std::function<WideString()>& descricaoNovo, bool& sobrescreverTodos,
                         bool& substitui) {
    substitui = false;
    plataforma::Busca busca;
    plataforma::DadosDeBusca dados;
    const uint32_t erro = busca.Inicia(CaminhoLongo(destino), dados);
    if (erro == plataforma::erro::kArquivoNaoEncontrado ||
        erro == plataforma::erro::kCaminhoNaoEncontrado ||
        erro == plataforma::erro::kSemMaisArquivos) {
        return true;  // não existe
    }
    if (erro != 0) {
        GeraExcecaoArquivo(erro, destino);
    }
    if (!sobrescreverTodos) {
        const WideString existente =
            TextoDataHoraDoFileTime(dados.gravacao) + u" - " + FormataTamanho(dados.tamanho, false);
        const TRespostaSobrescrita r =
            porta.PerguntaSobrescrita({destino, existente, nomeNovo, descricaoNovo()});
        if (r == TRespostaSobrescrita::Cancelar) {
            throw EUserCancelSobrescricaoDeArquivo();
        }
        if (r == TRespostaSobrescrita::Nao) {
            return false;
        }
        if (r == TRespostaSobrescrita::SimParaTodos) {
            sobrescreverTodos = true;
        }
    }
    substitui = true;
    return true;
}
