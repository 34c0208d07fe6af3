// A unidade virtual sobre uma imagem hostil: uma sequência de comandos (ler,
// espaçar marcas e blocos, localizar, rebobinar, ir ao fim dos dados, posição,
// descarregar, gravar) sobre a imagem da entrada, num magazine de duas imagens (a
// segunda vazia). Uma leitura nunca entrega mais que o pedido; a posição lida
// depois de localizar um endereço nunca passa dele.
// Formato: 1 byte com o número de comandos, 3 bytes por comando, depois a imagem.
#include "ApoioFuzz.h"
#include "platform/FitaVirtual.h"

using namespace plataforma;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    static fuzz::Rascunho rascunho;
    rascunho.Limpa();
    fuzz::Leitor leitor(dados, n);
    const uint8_t quantos = leitor.Byte() % 32;
    const auto comandos = leitor.Bytes(3u * quantos);
    const auto bytes = leitor.Resto();
    const auto imagem = rascunho.raiz / "fita.tap";
    const auto segunda = rascunho.raiz / "vazia.tap";
    rascunho.Grava(imagem, bytes);
    rascunho.Grava(segunda, {});
    ConfiguracaoFitaVirtual cfg;
    cfg.imagens = {imagem.string(), segunda.string()};
    cfg.setmarks = bytes.size() % 2 == 0;
    cfg.grava = true;  // também as gravações, e o exame da imagem que as permite
    FitaVirtual fita(cfg);
    std::vector<uint8_t> buffer(1 << 16);
    for (size_t i = 0; i + 2 < comandos.size(); i += 3) {
        const uint8_t op = comandos[i] % 12;
        const uint16_t arg = static_cast<uint16_t>(comandos[i + 1] | (comandos[i + 2] << 8));
        const int32_t contagem = static_cast<int16_t>(arg);
        uint32_t particao = 0, baixo = 0, alto = 0;
        switch (op) {
            case 0:
            case 1: {
                const uint32_t pedido = arg % buffer.size();
                uint32_t lidos = 0;
                fita.LeBloco(buffer.data(), pedido, lidos);
                if (lidos > pedido) {
                    std::abort();
                }
                break;
            }
            case 2:
                fita.DefinePosicao(MetodoDePosicao::Filemarks, 0, static_cast<uint32_t>(contagem),
                                   contagem < 0 ? 0xFFFFFFFF : 0);
                break;
            case 3:
                fita.DefinePosicao(MetodoDePosicao::Setmarks, 0, static_cast<uint32_t>(contagem),
                                   contagem < 0 ? 0xFFFFFFFF : 0);
                break;
            case 4:
                fita.DefinePosicao(MetodoDePosicao::BlocosRelativos, 0,
                                   static_cast<uint32_t>(contagem), contagem < 0 ? 0xFFFFFFFF : 0);
                break;
            case 5: {
                if (fita.DefinePosicao(MetodoDePosicao::BlocoLogico, 0, arg, 0) == 0 &&
                    fita.LePosicao(TipoDePosicao::Logica, particao, baixo, alto) == 0 &&
                    (alto != 0 || baixo != arg)) {
                    std::abort();
                }
                break;
            }
            case 6:
                fita.DefinePosicao(MetodoDePosicao::Rebobina, 0, 0, 0);
                break;
            case 7:
                fita.DefinePosicao(MetodoDePosicao::FimDosDados, 0, 0, 0);
                break;
            case 8:
                fita.LePosicao(TipoDePosicao::Logica, particao, baixo, alto);
                break;
            case 9:
                fita.Prepara(Preparo::Descarrega);
                break;
            case 10:
                fita.DefineTamanhoDoBloco(arg % 4 == 0 ? 0 : arg);
                break;
            case 11: {
                uint32_t gravados = 0;
                fita.GravaBloco(buffer.data(), arg % 64, gravados);
                break;
            }
        }
    }
    fita.Solta();
    rascunho.ConfereNadaFora({"fita.tap", "vazia.tap"});
    return 0;
}
