"""UI builders for the generated scenes: scene objects with a RectTransform and the usual
components. References in fields are scene paths ("MenuCanvas/MainPanel/Play:Button"); a builder
that needs its own path (slider) takes it."""

WHITE = "#ffffffff"
GREEN = "#2e9e48ff"
BLUE = "#2a6fb0ff"
RED = "#b03a2aff"
GREY = "#5a6270ff"
FRAME = "#1c2430f2"
SHADE = "#000000b4"


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def rect(anchor_min=(0.5, 0.5), anchor_max=None, size=(100, 100), pivot=None):
    f = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min), "sizeDelta": list(size)}
    if pivot is not None:
        f["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": f}


def node(name, components=(), children=(), pos=None, active=True, anchor=(0.5, 0.5), anchor_max=None,
         size=(100, 100), pivot=None):
    n = {"name": name}
    if pos is not None:
        n["position"] = [pos[0], pos[1], 0]
    if not active:
        n["active"] = False
    n["components"] = [rect(anchor, anchor_max, size, pivot)] + list(components)
    if children:
        n["children"] = list(children)
    return n


def image_c(color, sprite="ui/rounded", raycast=False, **extra):
    f = {"color": color, "raycastTarget": raycast, "sprite": sprite}
    f.update(extra)
    return {"type": "Image", "fields": f}


def text_c(text, font_size=28, color=WHITE, align="MiddleCenter", bold=False, rich=False):
    f = {"text": text, "fontSize": font_size, "color": color, "alignment": align, "raycastTarget": False,
         "horizontalOverflow": "Wrap", "supportRichText": rich}
    if bold:
        f["fontStyle"] = "Bold"
    return {"type": "Text", "fields": f}


def panel(name, children=(), color=SHADE, active=False):
    """A full-screen panel; its shade takes the pointer so nothing below it can be pressed."""
    return node(name, [image_c(color, "ui/tile", raycast=True)], children, active=active,
                anchor=(0, 0), anchor_max=(1, 1), size=(0, 0))


def box(name, pos, size, color=FRAME, children=(), sprite="ui/rounded", active=True):
    return node(name, [image_c(color, sprite)], children, pos=pos, size=size, active=active)


def label(name, pos, size, text, font_size=28, color=WHITE, align="MiddleCenter", bold=False, active=True):
    return node(name, [text_c(text, font_size, color, align, bold)], pos=pos, size=size, active=active)


def button(name, pos, size, text, calls=(), color=GREEN, font_size=28, active=True, children=()):
    kids = [node("Text", [text_c(text, font_size, bold=True)], anchor=(0, 0), anchor_max=(1, 1), size=(0, 0))]
    return node(name, [image_c(color, raycast=True), {"type": "Button", "fields": {"onClick": list(calls)}}],
                kids + list(children), pos=pos, size=size, active=active)


def slider(name, path, pos, size, calls=(), value=1.0):
    """A 0..1 slider; `path` is its own scene path. A touch anywhere on its track moves it there."""
    return node(name, [image_c("#00000080", "ui/tile", raycast=True), {"type": "Slider", "fields": {
        "minValue": 0, "maxValue": 1, "value": value, "direction": "LeftToRight",
        "fillRect": path + "/Fill:RectTransform", "handleRect": path + "/Handle:RectTransform",
        "onValueChanged": list(calls)}}], [
        node("Fill", [image_c("#80ff80c0", "ui/tile")], anchor=(0, 0), anchor_max=(0, 1), size=(0, 0)),
        node("Handle", [image_c(WHITE, "ui/circle", raycast=True)], anchor=(0, 0.5), size=(size[1] + 12, size[1] + 12)),
    ], pos=pos, size=size)


def canvas(name, children=(), order=0):
    """A screen canvas scaled from the 1280x720 reference resolution."""
    return {"name": name, "components": [
        rect((0, 0), (1, 1), (0, 0)),
        {"type": "Canvas", "fields": {"sortingOrder": order}},
        {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
                                            "matchWidthOrHeight": 0.5}}],
            "children": list(children)}
