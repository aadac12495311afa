<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en_US">
<context>
    <name>velmo::Editor</name>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Velmo Studio projects (*.vlmo *.json);;All files (*)</source>
        <translation>Proyectos de Velmo Studio (*.vlmo *.json);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>In the autosaved project, %1</source>
        <translation>En el proyecto guardado automáticamente, %1</translation>
    </message>
</context>
<context>
    <name>velmo::MainWindow</name>
    <message>
        <source>Velmo &amp;Studio</source>
        <translation>Velmo &amp;Studio</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>&amp;Page</source>
        <translation>&amp;Página</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>A&amp;ppearance</source>
        <translation>A&amp;pariencia</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Idioma</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>velmo::engine</name>
    <message>
        <source>Blank</source>
        <translation>En blanco</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Cuadrícula</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Espaciado</translation>
    </message>
    <message>
        <source>Margin</source>
        <translation>Margen</translation>
    </message>
    <message>
        <source>Snap to fit</source>
        <translation>Ajustar al área</translation>
    </message>
    <message>
        <source>Single line</source>
        <translation>Línea simple</translation>
    </message>
    <message>
        <source>Line spacing</source>
        <translation>Interlineado</translation>
    </message>
    <message>
        <source>Side margin</source>
        <translation>Margen lateral</translation>
    </message>
    <message>
        <source>Top margin</source>
        <translation>Margen superior</translation>
    </message>
    <message>
        <source>Bottom margin</source>
        <translation>Margen inferior</translation>
    </message>
    <message>
        <source>Double line</source>
        <translation>Línea doble</translation>
    </message>
    <message>
        <source>Pair spacing</source>
        <translation>Espacio entre pares</translation>
    </message>
    <message>
        <source>Inner gap</source>
        <translation>Separación interior</translation>
    </message>
    <message>
        <source>Dots</source>
        <translation>Puntos</translation>
    </message>
    <message>
        <source>Arrangement</source>
        <translation>Disposición</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Cuadrada</translation>
    </message>
    <message>
        <source>Staggered</source>
        <translation>Alterna</translation>
    </message>
    <message>
        <source>Dot size</source>
        <translation>Tamaño del punto</translation>
    </message>
    <message>
        <source>Min margin</source>
        <translation>Margen mínimo</translation>
    </message>
    <message>
        <source>Snap margin to fit</source>
        <translation>Ajustar el margen</translation>
    </message>
    <message>
        <source>Area border</source>
        <translation>Borde del área</translation>
    </message>
    <message>
        <source>Border color</source>
        <translation>Color del borde</translation>
    </message>
    <message>
        <source>Isometric</source>
        <translation>Isométrica</translation>
    </message>
    <message>
        <source>Triangle side</source>
        <translation>Lado del triángulo</translation>
    </message>
    <message>
        <source>Verticals</source>
        <translation>Verticales</translation>
    </message>
    <message>
        <source>Hexagonal</source>
        <translation>Hexagonal</translation>
    </message>
    <message>
        <source>Hex radius</source>
        <translation>Radio del hexágono</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientación</translation>
    </message>
    <message>
        <source>Pointy</source>
        <translation>En punta</translation>
    </message>
    <message>
        <source>Flat</source>
        <translation>Plana</translation>
    </message>
    <message>
        <source>Polar</source>
        <translation>Polar</translation>
    </message>
    <message>
        <source>Rings</source>
        <translation>Anillos</translation>
    </message>
    <message>
        <source>Spokes</source>
        <translation>Radios</translation>
    </message>
    <message>
        <source>1-point</source>
        <translation>1 punto</translation>
    </message>
    <message>
        <source>Rays</source>
        <translation>Rayos</translation>
    </message>
    <message>
        <source>Horizon line</source>
        <translation>Línea de horizonte</translation>
    </message>
    <message>
        <source>Depth lines (floor)</source>
        <translation>Líneas de fuga (suelo)</translation>
    </message>
    <message>
        <source>Depth lines (ceiling)</source>
        <translation>Líneas de fuga (techo)</translation>
    </message>
    <message>
        <source>Depth lines</source>
        <translation>Líneas de fuga</translation>
    </message>
    <message>
        <source>Perspective intensity</source>
        <translation>Intensidad de la perspectiva</translation>
    </message>
    <message>
        <source>Grid color</source>
        <translation>Color de la cuadrícula</translation>
    </message>
    <message>
        <source>Room 1-point</source>
        <translation>Interior 1 pt</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Floor grid</source>
        <translation>Cuadrícula del suelo</translation>
    </message>
    <message>
        <source>Ceiling grid</source>
        <translation>Cuadrícula del techo</translation>
    </message>
    <message>
        <source>Left wall grid</source>
        <translation>Cuadrícula de la pared izquierda</translation>
    </message>
    <message>
        <source>Right wall grid</source>
        <translation>Cuadrícula de la pared derecha</translation>
    </message>
    <message>
        <source>Back wall grid</source>
        <translation>Cuadrícula de la pared del fondo</translation>
    </message>
    <message>
        <source>Subdivisions</source>
        <translation>Subdivisiones</translation>
    </message>
    <message>
        <source>2-point</source>
        <translation>2 puntos</translation>
    </message>
    <message>
        <source>Rays / VP</source>
        <translation>Rayos / PF</translation>
    </message>
    <message>
        <source>Leading edge</source>
        <translation>Arista frontal</translation>
    </message>
    <message>
        <source>Edge position</source>
        <translation>Posición de la arista</translation>
    </message>
    <message>
        <source>Edge ticks</source>
        <translation>Marcas en la arista</translation>
    </message>
    <message>
        <source>3-point</source>
        <translation>3 puntos</translation>
    </message>
    <message>
        <source>Storyboard</source>
        <translation>Guion gráfico</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Columnas</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Filas</translation>
    </message>
    <message>
        <source>Gap</source>
        <translation>Separación</translation>
    </message>
    <message>
        <source>Caption height</source>
        <translation>Alto del pie</translation>
    </message>
    <message>
        <source>Calligraphy</source>
        <translation>Caligrafía</translation>
    </message>
    <message>
        <source>x-height</source>
        <translation>Altura x</translation>
    </message>
    <message>
        <source>Row spacing</source>
        <translation>Espacio entre filas</translation>
    </message>
    <message>
        <source>Slant</source>
        <translation>Inclinación</translation>
    </message>
    <message>
        <source>Slant spacing</source>
        <translation>Espacio entre guías inclinadas</translation>
    </message>
    <message>
        <source>Guide color</source>
        <translation>Color de las guías</translation>
    </message>
    <message>
        <source>Music staff</source>
        <translation>Pentagrama</translation>
    </message>
    <message>
        <source>Staff spacing</source>
        <translation>Espacio entre pentagramas</translation>
    </message>
    <message>
        <source>Bullet Journal</source>
        <translation>Bullet Journal</translation>
    </message>
    <message>
        <source>20 pages · dots + index</source>
        <translation>20 páginas · puntos + índice</translation>
    </message>
    <message>
        <source>Architecture Sketchbook</source>
        <translation>Cuaderno de arquitectura</translation>
    </message>
    <message>
        <source>12 pages · isometric + 1pt + 2pt</source>
        <translation>12 páginas · isométrica + 1 pt + 2 pt</translation>
    </message>
    <message>
        <source>Manga Storyboard</source>
        <translation>Guion de manga</translation>
    </message>
    <message>
        <source>8 pages · 4-panel storyboard</source>
        <translation>8 páginas · guion de 4 viñetas</translation>
    </message>
    <message>
        <source>Calligraphy Notebook</source>
        <translation>Cuaderno de caligrafía</translation>
    </message>
    <message>
        <source>15 pages · lines + slant guides</source>
        <translation>15 páginas · líneas + guías inclinadas</translation>
    </message>
    <message>
        <source>Music Notebook</source>
        <translation>Cuaderno de música</translation>
    </message>
    <message>
        <source>12 pages · staves</source>
        <translation>12 páginas · pentagramas</translation>
    </message>
    <message>
        <source>Game Designer</source>
        <translation>Diseño de juegos</translation>
    </message>
    <message>
        <source>10 pages · hex + grid + polar</source>
        <translation>10 páginas · hexagonal + cuadrícula + polar</translation>
    </message>
</context>
<context>
    <name>velmo::ui::ArrowMarker</name>
    <message>
        <source>Out of view. Press to zoom out until it shows.</source>
        <translation>Fuera de la vista. Púlsalo para alejar hasta que se vea.</translation>
    </message>
    <message>
        <source>%1 is out of view: click to zoom out until it shows</source>
        <translation>%1 está fuera de la vista: haz clic para alejar hasta que se vea</translation>
    </message>
</context>
<context>
    <name>velmo::ui::EditorActions</name>
    <message>
        <source>&amp;New project</source>
        <translation>&amp;Nuevo proyecto</translation>
    </message>
    <message>
        <source>Start a new project</source>
        <translation>Empezar un proyecto nuevo</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>&amp;Abrir…</translation>
    </message>
    <message>
        <source>Open a project file</source>
        <translation>Abrir un archivo de proyecto</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Abrir &amp;reciente</translation>
    </message>
    <message>
        <source>&amp;Save project</source>
        <translation>&amp;Guardar proyecto</translation>
    </message>
    <message>
        <source>Save the project</source>
        <translation>Guardar el proyecto</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>Guardar &amp;como…</translation>
    </message>
    <message>
        <source>Save the project under another name</source>
        <translation>Guardar el proyecto con otro nombre</translation>
    </message>
    <message>
        <source>&amp;Export PDF…</source>
        <translation>&amp;Exportar PDF…</translation>
    </message>
    <message>
        <source>Export the notebook to PDF</source>
        <translation>Exportar el cuaderno a PDF</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Deshacer</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rehacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Cor&amp;tar</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Pegar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Seleccionar &amp;todo</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>&amp;Add page</source>
        <translation>&amp;Añadir página</translation>
    </message>
    <message>
        <source>Add a page after this one</source>
        <translation>Añadir una página después de esta</translation>
    </message>
    <message>
        <source>&amp;Duplicate</source>
        <translation>&amp;Duplicar</translation>
    </message>
    <message>
        <source>Duplicate the page</source>
        <translation>Duplicar la página</translation>
    </message>
    <message>
        <source>De&amp;lete</source>
        <translation>E&amp;liminar</translation>
    </message>
    <message>
        <source>Delete the page</source>
        <translation>Eliminar la página</translation>
    </message>
    <message>
        <source>Move &amp;up</source>
        <translation>&amp;Subir</translation>
    </message>
    <message>
        <source>Move the page up</source>
        <translation>Subir la página</translation>
    </message>
    <message>
        <source>Move do&amp;wn</source>
        <translation>Ba&amp;jar</translation>
    </message>
    <message>
        <source>Move the page down</source>
        <translation>Bajar la página</translation>
    </message>
    <message>
        <source>&amp;Previous page</source>
        <translation>Página &amp;anterior</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>&amp;Next page</source>
        <translation>Página &amp;siguiente</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation>A&amp;mpliar</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation>A&amp;lejar</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>&amp;Fit</source>
        <translation>A&amp;justar</translation>
    </message>
    <message>
        <source>Fit the page in the window</source>
        <translation>Ajustar la página a la ventana</translation>
    </message>
    <message>
        <source>&amp;Actual size</source>
        <translation>&amp;Tamaño real</translation>
    </message>
    <message>
        <source>The page at its real size</source>
        <translation>La página a su tamaño real</translation>
    </message>
    <message>
        <source>&amp;System</source>
        <translation>&amp;Sistema</translation>
    </message>
    <message>
        <source>Follow the desktop&apos;s light or dark setting</source>
        <translation>Seguir el ajuste claro u oscuro del escritorio</translation>
    </message>
    <message>
        <source>&amp;Light</source>
        <translation>&amp;Claro</translation>
    </message>
    <message>
        <source>The light look</source>
        <translation>El aspecto claro</translation>
    </message>
    <message>
        <source>&amp;Dark</source>
        <translation>&amp;Oscuro</translation>
    </message>
    <message>
        <source>The dark look</source>
        <translation>El aspecto oscuro</translation>
    </message>
    <message>
        <source>&amp;High contrast</source>
        <translation>&amp;Alto contraste</translation>
    </message>
    <message>
        <source>Black on white, every text and line at high contrast</source>
        <translation>Negro sobre blanco, todo texto y línea con alto contraste</translation>
    </message>
    <message>
        <source>The language of the window</source>
        <translation>El idioma de la ventana</translation>
    </message>
    <message>
        <source>The language changes when Velmo Studio starts again</source>
        <translation>El idioma cambiará cuando Velmo Studio se vuelva a abrir</translation>
    </message>
</context>
<context>
    <name>velmo::ui::EditorDocument</name>
    <message>
        <source>Add page</source>
        <translation>Añadir página</translation>
    </message>
    <message>
        <source>Page added</source>
        <translation>Página añadida</translation>
    </message>
    <message>
        <source>Duplicate page</source>
        <translation>Duplicar página</translation>
    </message>
    <message>
        <source>Page duplicated</source>
        <translation>Página duplicada</translation>
    </message>
    <message>
        <source>Delete page</source>
        <translation>Eliminar página</translation>
    </message>
    <message>
        <source>Page deleted</source>
        <translation>Página eliminada</translation>
    </message>
    <message>
        <source>Move page</source>
        <translation>Mover página</translation>
    </message>
    <message>
        <source>Change template</source>
        <translation>Cambiar plantilla</translation>
    </message>
    <message>
        <source>Change ink</source>
        <translation>Cambiar tinta</translation>
    </message>
    <message>
        <source>Change paper</source>
        <translation>Cambiar papel</translation>
    </message>
    <message>
        <source>Change line weight</source>
        <translation>Cambiar grosor de línea</translation>
    </message>
    <message>
        <source>Change size</source>
        <translation>Cambiar tamaño</translation>
    </message>
    <message>
        <source>Change orientation</source>
        <translation>Cambiar orientación</translation>
    </message>
    <message>
        <source>Move vanishing point</source>
        <translation>Mover punto de fuga</translation>
    </message>
    <message>
        <source>Apply template</source>
        <translation>Aplicar plantilla</translation>
    </message>
    <message>
        <source>Applied: %1</source>
        <translation>Aplicada: %1</translation>
    </message>
    <message>
        <source>Template saved</source>
        <translation>Plantilla guardada</translation>
    </message>
    <message>
        <source>Template not saved: %1</source>
        <translation>Plantilla no guardada: %1</translation>
    </message>
    <message>
        <source>Template not stored: %1</source>
        <translation>Plantilla no almacenada: %1</translation>
    </message>
    <message>
        <source>Template deleted</source>
        <translation>Plantilla eliminada</translation>
    </message>
    <message>
        <source>Template not deleted from storage: %1</source>
        <translation>Plantilla no eliminada del almacenamiento: %1</translation>
    </message>
    <message>
        <source>New project</source>
        <translation>Nuevo proyecto</translation>
    </message>
    <message>
        <source>New · %1</source>
        <translation>Nuevo · %1</translation>
    </message>
    <message>
        <source>%1 is no longer there; it is gone from the recent files</source>
        <translation>%1 ya no está; se ha quitado de los archivos recientes</translation>
    </message>
    <message>
        <source>Could not open the file</source>
        <translation>No se pudo abrir el archivo</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Loaded: %1</source>
        <translation>Abierto: %1</translation>
    </message>
    <message>
        <source>Project saved</source>
        <translation>Proyecto guardado</translation>
    </message>
    <message>
        <source>Could not export the PDF: %1</source>
        <translation>No se pudo exportar el PDF: %1</translation>
    </message>
    <message>
        <source>PDF saved · %1 page</source>
        <translation>PDF guardado · %1 página</translation>
    </message>
    <message>
        <source>PDF saved · %1 pages</source>
        <translation>PDF guardado · %1 páginas</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>No se pudo guardar %1: %2</translation>
    </message>
    <message>
        <source>Stopped waiting for %1: it may not be written</source>
        <translation>Se dejó de esperar a %1: puede que no se haya escrito</translation>
    </message>
</context>
<context>
    <name>velmo::ui::EditorView</name>
    <message>
        <source>Project name (set when you save)</source>
        <translation>Nombre del proyecto (se fija al guardar)</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>Inspector</source>
        <translation>Inspector</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Exportar PDF</translation>
    </message>
    <message>
        <source>Add page</source>
        <translation>Añadir página</translation>
    </message>
    <message>
        <source>Empty project</source>
        <translation>Proyecto vacío</translation>
    </message>
    <message>
        <source>Add a page or load a preset from the panel on the right.</source>
        <translation>Añade una página o carga un modelo desde el panel de la derecha.</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Página</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Plantillas</translation>
    </message>
    <message>
        <source>%1 page</source>
        <translation>%1 página</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 páginas</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Your work is not being kept: %1</source>
        <translation>Tu trabajo no se está guardando: %1</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
</context>
<context>
    <name>velmo::ui::HandleMarker</name>
    <message>
        <source>Vanishing point, %1 of the page%2. The arrow keys move it by 1 mm, with Shift by 10 mm.</source>
        <extracomment>%1 is where the vanishing point is, as &quot;32 mm from the left, 105 mm from the top&quot;.</extracomment>
        <translation>Punto de fuga, %1 de la página%2. Las flechas lo mueven 1 mm; con Mayús, 10 mm.</translation>
    </message>
    <message>
        <source>, off the page</source>
        <translation>, fuera de la página</translation>
    </message>
    <message>
        <source>%1 mm from the left, %2 mm from the top</source>
        <translation>a %1 mm de la izquierda y %2 mm de arriba</translation>
    </message>
    <message>
        <source>%1 (off)</source>
        <translation>%1 (fuera)</translation>
    </message>
</context>
<context>
    <name>velmo::ui::NewProjectDialog</name>
    <message>
        <source>New project</source>
        <translation>Nuevo proyecto</translation>
    </message>
    <message>
        <source>Project name</source>
        <translation>Nombre del proyecto</translation>
    </message>
    <message>
        <source>My project</source>
        <translation>Mi proyecto</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Empezar</translation>
    </message>
    <message>
        <source>Blank</source>
        <translation>En blanco</translation>
    </message>
    <message>
        <source>1 page</source>
        <translation>1 página</translation>
    </message>
    <message>
        <source>Built-in templates</source>
        <translation>Modelos incluidos</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>velmo::ui::PageList</name>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
</context>
<context>
    <name>velmo::ui::PageListModel</name>
    <message>
        <source>page %1</source>
        <translation>página %1</translation>
    </message>
</context>
<context>
    <name>velmo::ui::PageSettingsPanel</name>
    <message>
        <source>Template</source>
        <translation>Plantilla</translation>
    </message>
    <message>
        <source>Ink &amp; paper</source>
        <translation>Tinta y papel</translation>
    </message>
    <message>
        <source>Ink color</source>
        <translation>Color de tinta</translation>
    </message>
    <message>
        <source>Paper color</source>
        <translation>Color del papel</translation>
    </message>
    <message>
        <source>Line weight</source>
        <translation>Grosor de línea</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientación</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Save as template</source>
        <translation>Guardar como plantilla</translation>
    </message>
    <message>
        <source>Template name</source>
        <translation>Nombre de la plantilla</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Nothing on this page is drawn with the line weight.</source>
        <translation>Nada en esta página se dibuja con el grosor de línea.</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parámetros</translation>
    </message>
    <message>
        <source>Paper size</source>
        <translation>Tamaño del papel</translation>
    </message>
    <message>
        <source>Paper size, a size of your own, or a tablet&apos;s screen</source>
        <translation>Tamaño del papel, uno propio o la pantalla de una tableta</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Device: %1</source>
        <translation>Dispositivo: %1</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ancho</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Alto</translation>
    </message>
    <message>
        <source>%1 in millimetres, %2 to %3</source>
        <translation>%1 en milímetros, de %2 a %3</translation>
    </message>
</context>
<context>
    <name>velmo::ui::PreviewCanvas</name>
    <message>
        <source>Scroll to zoom · drag to pan · double-click to reset</source>
        <translation>Rueda para ampliar · arrastra para desplazar · doble clic para restablecer</translation>
    </message>
    <message>
        <source>Page preview</source>
        <translation>Vista previa de la página</translation>
    </message>
    <message>
        <source>Page picture</source>
        <translation>Imagen de la página</translation>
    </message>
    <message>
        <source>This page is too dense to paint at this size.</source>
        <translation>Esta página es demasiado densa para pintarla a este tamaño.</translation>
    </message>
    <message>
        <source>This page is too dense to draw.</source>
        <translation>Esta página es demasiado densa para dibujarla.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>The selected page. The up and down arrows go to the page before and after; Tab reaches its vanishing points.</source>
        <translation>La página seleccionada. Las flechas arriba y abajo van a la página anterior y a la siguiente; Tab llega a sus puntos de fuga.</translation>
    </message>
    <message>
        <source>This page cannot be shown: %1</source>
        <translation>Esta página no se puede mostrar: %1</translation>
    </message>
    <message>
        <source>%1 lies too far off the page to show</source>
        <translation>%1 está demasiado lejos de la página para mostrarlo</translation>
    </message>
</context>
<context>
    <name>velmo::ui::ProjectMenu</name>
    <message>
        <source>Project</source>
        <translation>Proyecto</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuevo</translation>
    </message>
    <message>
        <source>Blank project</source>
        <translation>Proyecto en blanco</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>Abrir…</translation>
    </message>
    <message>
        <source>Load a .vlmo</source>
        <translation>Cargar un .vlmo</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Download .vlmo</source>
        <translation>Descargar .vlmo</translation>
    </message>
</context>
<context>
    <name>velmo::ui::SaveStateIndicator</name>
    <message>
        <source>Not saved</source>
        <translation>Sin guardar</translation>
    </message>
    <message>
        <source>Your work is not being kept: %1 It is tried again until it is.</source>
        <translation>Tu trabajo no se está guardando: %1 Se reintenta hasta que se guarde.</translation>
    </message>
    <message>
        <source>Saved styles are not kept: %1 They are tried again until they are.</source>
        <translation>Los estilos guardados no se conservan: %1 Se reintenta hasta que se conserven.</translation>
    </message>
</context>
<context>
    <name>velmo::ui::Swatch</name>
    <message>
        <source>Light blue</source>
        <translation>Azul claro</translation>
    </message>
    <message>
        <source>Grey</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Soft red</source>
        <translation>Rojo suave</translation>
    </message>
    <message>
        <source>Sage green</source>
        <translation>Verde salvia</translation>
    </message>
    <message>
        <source>Near black</source>
        <translation>Casi negro</translation>
    </message>
    <message>
        <source>Brick red</source>
        <translation>Rojo ladrillo</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanco</translation>
    </message>
    <message>
        <source>Off-white</source>
        <translation>Blanco roto</translation>
    </message>
    <message>
        <source>Cream</source>
        <translation>Crema</translation>
    </message>
    <message>
        <source>Light warm grey</source>
        <translation>Gris cálido claro</translation>
    </message>
</context>
<context>
    <name>velmo::ui::TemplateLibraryPanel</name>
    <message>
        <source>Delete template</source>
        <translation>Eliminar plantilla</translation>
    </message>
    <message>
        <source>Apply to page</source>
        <translation>Aplicar a la página</translation>
    </message>
    <message>
        <source>My templates</source>
        <translation>Mis plantillas</translation>
    </message>
    <message>
        <source>Saved page styles (type, parameters, ink, paper). Apply them to the selected page. Save them from the &lt;i&gt;Page&lt;/i&gt; tab; they persist across projects.</source>
        <translation>Estilos de página guardados (tipo, parámetros, tinta, papel). Aplícalos a la página seleccionada. Guárdalos desde la pestaña &lt;i&gt;Página&lt;/i&gt;; se conservan entre proyectos.</translation>
    </message>
    <message>
        <source>No templates yet.&lt;br&gt;Use «Save as template» in the &lt;i&gt;Page&lt;/i&gt; tab.</source>
        <translation>Aún no hay plantillas.&lt;br&gt;Usa «Guardar como plantilla» en la pestaña &lt;i&gt;Página&lt;/i&gt;.</translation>
    </message>
</context>
<context>
    <name>velmo::ui::Toast</name>
    <message>
        <source>Failure</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>velmo::ui::WriteStatus</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stop waiting for the file being written</source>
        <translation>Dejar de esperar al archivo que se está escribiendo</translation>
    </message>
    <message>
        <source>Saving %1…</source>
        <translation>Guardando %1…</translation>
    </message>
    <message>
        <source>Saving %1</source>
        <translation>Guardando %1</translation>
    </message>
</context>
</TS>
