#include "game/shader_script.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

struct Expected {
  std::string name, editor_image, stage_image;
  bool complete = true;
};

std::vector<Expected> Read(const std::string& text) {
  std::vector<Expected> found;
  for (const ShaderPictures& s : ReadShaderScript(text)) {
    found.push_back({s.name, s.editor_image, s.stage_image, s.complete});
  }
  return found;
}

bool operator==(const Expected& a, const Expected& b) {
  return a.name == b.name && a.editor_image == b.editor_image && a.stage_image == b.stage_image &&
         a.complete == b.complete;
}

void PrintTo(const Expected& e, std::ostream* out) {
  *out << "{" << e.name << ", " << e.editor_image << ", " << e.stage_image << ", " << e.complete
       << "}";
}

TEST(ShaderScriptTest, ReadsTheImagesOfEachShader) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Expected> shaders;
  };
  const Case cases[] = {
      {"editor image and stages",
       "textures/base/light1\n{\n  qer_editorimage textures/base/light1_ed.tga\n"
       "  surfaceparm nomarks\n  {\n    map $lightmap\n  }\n  {\n    map textures/base/light1.tga\n"
       "    blendFunc filter\n  }\n}\n",
       {{"textures/base/light1", "textures/base/light1_ed.tga", "textures/base/light1.tga"}}},
      {"the first map of a stage; $ images passed over",
       "a\n{\n{\nmap $whiteimage\n}\n{\nmap first.tga\n}\n{\nmap second.tga\n}\n}",
       {{"a", "", "first.tga"}}},
      {"keywords in any case, comments, quoted words",
       "// comment { }\nA /* { */ {\n QER_EditorImage \"ed it.jpg\" // x\n"
       " {\n MAP b.tga\n }\n}\nb { }",
       {{"A", "ed it.jpg", "b.tga"}, {"b", "", ""}}},
      {"clampMap and the first frame of animMap are stage images",
       "flare\n{\n{\nclampmap $whiteimage\n}\n{\nClampMap flares/f1.tga\n}\n}\n"
       "anim\n{\n{\nmap $lightmap\n}\n{\nanimMap 8 a/f1.tga a/f2.tga a/f3.tga\n}\n}\n"
       "both { { animmap 2 first.jpg second.jpg } { map later.tga } }\n"
       "noframe\n{\n{\nanimMap 8\n}\n{\nmap after.tga\n}\n}\n"
       "lightonly\n{\n{\nmap $lightmap\n}\n{\nclampmap $whiteimage\n}\n}",
       {{"flare", "", "flares/f1.tga"},
        {"anim", "", "a/f1.tga"},
        {"both", "", "first.jpg"},
        {"noframe", "", "after.tga"},
        {"lightonly", "", ""}}},
      {"other stage directives name no picture",
       "a { { videoMap v.roq } { tcMod scroll 1 1 } { map m.tga } }",
       {{"a", "", "m.tga"}}},
      {"a map outside a stage and an editor image inside one count for nothing",
       "a\n{\nmap x.tga\n{\nqer_editorimage y.tga\n}\n}",
       {{"a", "", ""}}},
      {"a directive without value on its line",
       "a\n{\nqer_editorimage\nqer_editorimage e.tga\n{\nmap\n}\n{\nmap m.tga\n}\n}",
       {{"a", "e.tga", "m.tga"}}},
      {"a body that is never closed takes the rest and is incomplete",
       "good { qer_editorimage g.tga }\nbroken\n{\n{\nmap b.tga\n}\nnext { qer_editorimage n.tga }",
       {{"good", "g.tga", ""}, {"broken", "", "b.tga", false}}},
      {"stray closing braces and a body without name are passed over",
       "} } { qer_editorimage x.tga } a { qer_editorimage a.tga } }\nb { }",
       {{"a", "a.tga", ""}, {"b", "", ""}}},
      {"a name without body defines nothing",
       "lonely\nnext { qer_editorimage n.tga }",
       {{"next", "n.tga", ""}}},
      {"the same name twice is listed twice",
       "a { qer_editorimage 1.tga }\na { qer_editorimage 2.tga }",
       {{"a", "1.tga", ""}, {"a", "2.tga", ""}}},
      {"an unterminated comment and quote end the text",
       "a { qer_editorimage \"x.tga",
       {{"a", "x.tga", "", false}}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.shaders) << c.what;
}

}  // namespace
}  // namespace tarvo
