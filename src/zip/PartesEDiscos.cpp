#include "zip/PartesEDiscos.h"

#include "foundation/ArquivosUtil.h"
#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "foundation/RegrasDeCaminho.h"
#include "foundation/Utilitarios.h"

namespace {

bool Existe(const WideString& nome) {
    uint32_t atributos = 0;
    return plataforma::LeAtributos(CaminhoLongo(nome), atributos) == 0;
}

void RegistraNoLog(const WideString& mensagem) {
    if (logger.Existe()) {
        logger->LogMessage(_LOG, u"AskForDisk", mensagem, true);
    }
}

// Nome da parte n de um ZIP dividido, tentando as duas formas.
WideString ProcuraParte(const WideString& archiveName, uint32_t n) {
    const WideString marcador = MarcadorDePartes();
    WideString nome = NomeDaParte(archiveName, n, true, marcador);
    RegistraNoLog(u"Validando o Zip " + nome);
    if (Existe(nome)) {
        return nome;
    }
    nome = NomeDaParte(archiveName, n, false, MarcadorDePartes());
    RegistraNoLog(u"Validando o Zip pela segunda vez" + nome);
    return nome;
}

}  // namespace

WideString MarcadorDePartes() {
    return LeConstPartZip();
}

WideString BaseDasPartes(const WideString& arquivo, const WideString& separador,
                         const WideString& marcador) {
    const size_t pos = arquivo.find(separador + marcador);
    return pos == WideString::npos ? arquivo : arquivo.substr(0, pos);
}

WideString NomeDaParte(const WideString& arquivo, uint32_t n, bool comEspaco,
                       const WideString& marcador) {
    const WideString separador = comEspaco ? u" " : u"";
    return BaseDasPartes(arquivo, separador, marcador) + separador + marcador +
           texto::Decimal(static_cast<uint64_t>(n) + 1);
}

bool ZipParticionado(const WideString& arquivo) {
    const WideString marcador = MarcadorDePartes();
    return Existe(arquivo + marcador + u"1") || Existe(arquivo + u" " + marcador + u"1");
}

TPedidoDeDisco PedidoProximoDisco(uint32_t n) {
    return {TPedidoDeDisco::Proximo, n, W("Por favor, insira o próximo disco.")};
}

TPedidoDeDisco PedidoDisco(uint32_t n) {
    return {TPedidoDeDisco::Numero, n,
            u"Por favor, insira o disco #" + texto::Decimal(static_cast<uint64_t>(n) + 1) + u"."};
}

TPedidoDeDisco PedidoUltimoDisco() {
    return {TPedidoDeDisco::Ultimo, 0,
            W("Este não é o último disco de um backup gerado com o K.A.P Backup. Por favor, "
              "insira o último disco.")};
}

void AbreDisco(plataforma::Arquivo& handle, const WideString& archiveName, bool zipPart,
               uint32_t lastDisk, uint32_t n, const TPedidoDeDisco& pedido, TInteracao& porta) {
    handle.Fecha();
    if (zipPart) {
        const WideString nome = n != lastDisk ? ProcuraParte(archiveName, n) : archiveName;
        if (Existe(nome)) {
            handle = OpenFile2(nome);
        }
        return;
    }
    if (!porta.PedeDisco(pedido)) {
        throw EUserCancel();
    }
    if (!Existe(archiveName)) {
        throw EFileExists(archiveName);
    }
    handle = OpenFile2(archiveName);
}

TLeitorDeDiscos::TLeitorDeDiscos(plataforma::Arquivo& arquivo, const WideString& nomeArquivo,
                                 bool zipPart, uint32_t numUltimoPartZip,
                                 uint32_t& numberOfCurrentDisk, TInteracao& porta,
                                 TBufferDeLeitura* buffer)
    : pArquivo(arquivo),
      pBuffer(buffer),
      pDisco(arquivo, buffer),
      pNome(nomeArquivo),
      pZipPart(zipPart),
      pUltimo(numUltimoPartZip),
      pAtual(numberOfCurrentDisk),
      pPorta(porta) {}

uint32_t TLeitorDeDiscos::Le(void* destino, uint32_t n, uint32_t& lidos) {
    for (;;) {
        uint32_t erro = pDisco.Le(destino, n, lidos);
        if (erro != 0 || lidos != 0 || n == 0 || pAtual >= pUltimo) {
            return erro;
        }
        // O disco acabou antes do último: continua no próximo, se for deste backup.
        const uint32_t proximo = pAtual + 1;
        AbreDisco(proximo, PedidoProximoDisco(proximo));
        while (pConfere && !pConfere(proximo, pDisco)) {
            if (pZipPart) {
                pArquivo.Fecha();
                break;
            }
            AbreDisco(proximo, PedidoProximoDisco(proximo));
        }
    }
}

uint32_t TLeitorDeDiscos::Posiciona(int64_t deslocamento, plataforma::Origem origem,
                                    uint64_t* novaPosicao) {
    return pDisco.Posiciona(deslocamento, origem, novaPosicao);
}

uint32_t TLeitorDeDiscos::Tamanho(uint64_t& tamanho) {
    return pDisco.Tamanho(tamanho);
}

void TLeitorDeDiscos::AbreDisco(uint32_t n, const TPedidoDeDisco& pedido) {
    if (pBuffer) {
        pBuffer->Descarta();
    }
    ::AbreDisco(pArquivo, pNome, pZipPart, pUltimo, n, pedido, pPorta);
    pAtual = n;
}
